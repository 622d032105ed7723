// Runs inside the game's module before main. The profile folder (preferences and the
// analytics log) is kept in IndexedDB: read in before main starts, written back after
// every commit (see engine/platform/web/WebStorage.cpp) and when the page is hidden.
var ffProfileDir = '/profile';
Module['arguments'] = (Module['arguments'] || []).concat(['--profile', ffProfileDir]);
// A campaign link to the page (…/?utm_campaign=winter) is the game's deep link; the
// game checks it as it checks any link.
if (location.search.length > 1) Module['arguments'].push('--open', 'flipfeast://open' + location.search);

// One copy at a time; writes made while one runs are taken by the next.
var ffPersist = { running: false, again: false };
Module['ffPersistProfile'] = function () {
  if (ffPersist.running) {
    ffPersist.again = true;
    return;
  }
  ffPersist.running = true;
  FS.syncfs(false, function (err) {
    ffPersist.running = false;
    if (err) console.error('flipfeast: saving to the browser failed: ' + err);
    if (Module['onProfileSaved']) Module['onProfileSaved'](err);
    if (ffPersist.again) {
      ffPersist.again = false;
      Module['ffPersistProfile']();
    }
  });
};

// Read in as soon as the runtime's file system is there, while the module and the data
// are still on their way (the first visit's IndexedDB can take a while to open).
Module['preInit'] = [].concat(Module['preInit'] || [], function () {
  FS.mkdir(ffProfileDir);
  FS.mount(IDBFS, {}, ffProfileDir);
  addRunDependency('profile');
  FS.syncfs(true, function (err) {
    if (err) console.error('flipfeast: saved data could not be read: ' + err);
    removeRunDependency('profile');
  });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module['ffPersistProfile']();
  });
  window.addEventListener('pagehide', Module['ffPersistProfile']);
});

// The page's safe-area insets in CSS pixels (0 top, 1 right, 2 bottom, 3 left), read off a
// hidden element padded by env(safe-area-inset-*); the game asks when the page's size changes.
Module['ffSafeAreaInset'] = function (side) {
  var probe = document.getElementById('ff-safe-area');
  if (!probe) {
    probe = document.createElement('div');
    probe.id = 'ff-safe-area';
    probe.style.cssText = 'position: fixed; visibility: hidden; pointer-events: none; padding: ' +
      'env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
    document.body.appendChild(probe);
  }
  var style = getComputedStyle(probe);
  return parseFloat([style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft][side]) || 0;
};

// A browser holds a page's audio suspended until the player's first gesture. The sound
// library tries once, on the first touchstart, which a phone does not count as one; so
// every release of a finger, click or key the player makes starts it, until it runs. A
// hidden page is quiet: its audio is suspended with it and started again when it shows
// (its game time stands meanwhile, as the browser gives a hidden page no frames).
function ffAudio() { return Module['SDL2'] && Module['SDL2'].audioContext; }
['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
  document.addEventListener(type, function () {
    var audio = ffAudio();
    if (audio && audio.state !== 'running' && document.visibilityState === 'visible') audio.resume();
  }, true);
});
document.addEventListener('visibilitychange', function () {
  var audio = ffAudio();
  if (!audio) return;
  if (document.visibilityState === 'hidden') audio.suspend();
  else audio.resume();
});
