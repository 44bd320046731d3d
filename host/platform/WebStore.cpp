/*
 * Finds changes by comparing text snapshots of one folder, then calls functions the page may have
 * put on Module, doing nothing where they are absent. Watch comes first: it sets the folder and
 * the baseline, so files already there do not trigger a copy.
 */
#include "host/platform/WebStore.h"

#include <emscripten.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace host {

namespace {

std::string watched;
std::string lastState;

// Names, sizes and modification times of the folder's files: cheap to read from the in-memory
// file system every frame.
std::string FolderState() {
    namespace fs = std::filesystem;
    std::string state;
    std::error_code ec;
    for (fs::directory_iterator it(watched, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const auto size = fs::file_size(path, ec);
        const auto time = fs::last_write_time(path, ec);
        // The loop's increment resets ec, so skipping this entry does not end the scan.
        if (ec) continue;
        state += path.filename().string() + ':' + std::to_string(static_cast<unsigned long long>(size)) + ':' +
                 std::to_string(static_cast<long long>(time.time_since_epoch().count())) + '\n';
    }
    return state;
}

}  // namespace

void WebStore::Watch(const std::string& dir) {
    watched = dir;
    lastState = FolderState();
}

void WebStore::SyncIfChanged() {
    if (watched.empty()) return;
    std::string state = FolderState();
    if (state == lastState) return;
    lastState = std::move(state);
    EM_ASM({ if (Module.smoochSaveStore) Module.smoochSaveStore(); });
}

void WebStore::ReportFailure(const std::string& message) {
    // The message is passed as an address in the program's memory; UTF8ToString makes a JavaScript
    // string of it.
    EM_ASM({ if (Module.smoochFailed) Module.smoochFailed(UTF8ToString($0)); }, message.c_str());
}

}  // namespace host
