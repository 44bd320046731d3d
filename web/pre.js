// Runs inside the game's module before main: the data folder kept in the browser's IndexedDB, and
// an input script handed over by the page (see shell.html).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  // main waits until the stored progress is loaded; a store that cannot be read starts fresh.
  addRunDependency('smooch-store');
  FS.syncfs(true, function (err) {
    if (err) console.warn('smooch: stored progress could not be read, starting fresh: ' + err);
    removeRunDependency('smooch-store');
  });
  if (Module.smoochInputScript !== undefined) FS.writeFile('/input.txt', Module.smoochInputScript);
});

// Copies the data folder to IndexedDB (one transaction); a save asked for while one runs follows it.
var smoochSaving = false, smoochSaveAgain = false;
Module.smoochSaveStore = function () {
  if (smoochSaving) { smoochSaveAgain = true; return; }
  smoochSaving = true;
  FS.syncfs(false, function (err) {
    smoochSaving = false;
    if (err) console.warn('smooch: progress not saved: ' + err);
    else Module.smoochSaves = (Module.smoochSaves || 0) + 1;
    if (smoochSaveAgain) { smoochSaveAgain = false; Module.smoochSaveStore(); }
  });
};
