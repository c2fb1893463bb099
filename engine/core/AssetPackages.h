#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The asset files a build packed that come after the game has started, in packages: a browser
// page brings the title's files first and the rest while the player plays. A file named here
// and not yet arrived is not missing but on its way: screens show it loading, and ask for its
// package to come next. On the desktop every file is there from the start and none is named.
class AssetPackages {
 public:
  struct Package {
    std::string name;
    // Its download's size and how much of it has come so far.
    std::uint64_t bytes = 0;
    std::uint64_t received = 0;
    bool arrived = false;
    // The asset folder's names of its files ("Images/Illust/illust_201.jpg").
    std::vector<std::string> files;
  };

  // A package of `files`, each "/"-separated and with its extension; its index. A file already
  // named by another package stays with the first.
  int Add(std::string name, std::uint64_t bytes, std::vector<std::string> files);
  // How much of a package's download has come; out of range or arrived, nothing changes.
  void SetReceived(int package, std::uint64_t bytes);
  // The package's files are in the asset folder now.
  void MarkArrived(int package);

  // The package still bringing the file of the resource path `path` (without extension, as the
  // store's paths are), or null when none is: it is there, or it was never packed.
  const Package* Bringing(std::string_view path) const;
  // The index of that package, or -1.
  int BringingIndex(std::string_view path) const;
  // How far that package has come, 0 to 1; 1 when nothing brings the file.
  float Progress(std::string_view path) const;

  // Asks that the package bringing `path` come next, through the handler the platform set;
  // nothing when none brings it.
  void Hurry(std::string_view path);
  // The same for a package by its index; nothing once it has arrived. The last asked comes first.
  void HurryPackage(int package);
  void SetHurryHandler(std::function<void(int package)> handler) { hurry_ = std::move(handler); }

  // Whether any file is still on its way.
  bool AnyComing() const { return !bringing_.empty(); }
  // Grows by one each time a package arrives, so that a screen waiting on one sees a change.
  std::uint64_t arrivals() const { return arrivals_; }
  const std::vector<Package>& packages() const { return packages_; }
  const Package* package(int index) const;

 private:
  std::vector<Package> packages_;
  // A resource path without extension -> the package bringing its file, while it has not arrived.
  std::map<std::string, int, std::less<>> bringing_;
  std::function<void(int)> hurry_;
  std::uint64_t arrivals_ = 0;
};

}  // namespace engine
