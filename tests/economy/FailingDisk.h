#pragma once
// The preference store on a real file in `folder`, with the fault layer under it, so that a
// screen test can fill the disk in the middle of an action and free it again.

#include <filesystem>

#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoreFaults.h"

class FailingDisk {
public:
    explicit FailingDisk(const std::filesystem::path& folder) {
        eng::storefaults::install();  // before the store opens: it keeps the file layer it opened with
        eng::Prefs::open(folder / "prefs.db");
    }
    ~FailingDisk() { full(false); }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    static void full(bool on) { eng::storefaults::setDiskFull(on); }
};
