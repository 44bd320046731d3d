#pragma once
// The persistent store in the browser. The page mounts the browser's IndexedDB as the data folder
// and loads it before the game starts (web/pre.js); the game writes its store there with ordinary
// file calls, and after each frame the store is copied back to IndexedDB if a file in the folder
// changed. IndexedDB writes the whole copy in one transaction, so a reload sees the store before
// or after a save, never half of one; a store that is missing or does not parse starts fresh, as
// on the desktop.

#include <string>

namespace host {

class WebStore {
public:
    // The folder to watch (the store's data folder).
    static void Watch(const std::string& dir);
    // Copies the folder to IndexedDB when a file in it changed since the last copy.
    static void SyncIfChanged();
    // Shows a start-up failure on the page instead of a blank canvas.
    static void ReportFailure(const std::string& message);
};

}  // namespace host
