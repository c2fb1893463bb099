#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/DeviceGallery.h"

namespace engine {

// Where a run that ended without cleaning up (a crash, a kill) may have left what it was
// writing: the temporary files of WriteFileAtomicallyNoFollow beside the files it replaces, and
// the private folders of pictures not yet named (see WritePicture).
struct LeftoverPlaces {
  std::filesystem::path dataFolder;
  // The files written atomically in `dataFolder`, such as "prefs.json".
  std::vector<std::string> atomicFiles;
  std::vector<LocalDeviceGallery::AlbumPlace> albums;
};

struct LeftoverSweep {
  std::size_t temporaryFiles = 0;   // removed from the data folder
  std::size_t partialPictures = 0;  // folders removed from the albums, with the files they held
  std::vector<std::string> faults;  // what could not be removed, naming the path and the fault
};

// Removes the leftovers of an earlier run; only while no other run can be writing them (the
// data folder's lock is held). Only names of exactly the form the game gives them are touched:
// "<file>.tmp.<10 letters or digits>" for a file of `atomicFiles`, and ".saving-<6 letters or
// digits>" in an album. No link is followed: a link of such a name is removed as a name, and a
// partial picture's folder is removed only when it holds nothing but regular files. Logs one
// line with the counts when anything was removed, and one warning when something could not be.
LeftoverSweep RemoveLeftovers(const LeftoverPlaces& places);

// Whether `entry` has the form of a partial picture's folder name.
bool IsPartialPictureName(std::string_view entry);

}  // namespace engine
