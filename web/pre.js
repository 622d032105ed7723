// Runs inside the game's module before main. The profile folder (preferences and the
// analytics log) is kept in IndexedDB: read in before main starts, written back after
// every commit (see engine/platform/web/WebStorage.cpp) and when the page is hidden.
var ffProfileDir = '/profile';
Module.arguments = (Module.arguments || []).concat(['--profile', ffProfileDir]);
// A campaign link to the page (…/?utm_campaign=winter) is the game's deep link; the
// game checks it as it checks any link.
if (location.search.length > 1) Module.arguments.push('--open', 'flipfeast://open' + location.search);

// One copy at a time; writes made while one runs are taken by the next.
var ffPersist = { running: false, again: false };
Module.ffPersistProfile = function () {
  if (ffPersist.running) {
    ffPersist.again = true;
    return;
  }
  ffPersist.running = true;
  FS.syncfs(false, function (err) {
    ffPersist.running = false;
    if (err) console.error('flipfeast: saving to the browser failed: ' + err);
    if (Module.onProfileSaved) Module.onProfileSaved(err);
    if (ffPersist.again) {
      ffPersist.again = false;
      Module.ffPersistProfile();
    }
  });
};

Module.preRun = [].concat(Module.preRun || [], function () {
  FS.mkdir(ffProfileDir);
  FS.mount(IDBFS, {}, ffProfileDir);
  addRunDependency('profile');
  FS.syncfs(true, function (err) {
    if (err) console.error('flipfeast: saved data could not be read: ' + err);
    removeRunDependency('profile');
  });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.ffPersistProfile();
  });
  window.addEventListener('pagehide', Module.ffPersistProfile);
});
