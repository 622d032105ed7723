// Names the optimiser of the page's module must leave as they are: they are written in
// code it compiles and read by name from outside it (the page, its tests, a debugger).
/** @externs */

// SDL's audio state, kept in Module['SDL2']: SDL's own code names its context
// unquoted, web/pre.js resumes and suspends it, and the phone test reads its state.
/** @const */
var ffSdl2 = {};
/** @type {AudioContext} */
ffSdl2.audioContext;
