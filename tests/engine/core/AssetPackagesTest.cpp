/*
 * Tests the register of asset packages that are still being delivered. Add lists a package's files
 * and returns its index; lookups then go by resource path, the file's path without its extension,
 * until MarkArrived takes the package out of them. The second test follows the requests to hurry a
 * package, which reach a handler only while that package is outstanding.
 */
#include "engine/core/AssetPackages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AssetPackagesTest, AFileIsComingByItsResourcePathUntilItsPackageArrives) {
  engine::AssetPackages packages;
  const int first = packages.Add("title", 10, {"BaseTable.json", "Images/UI/circle.png"});
  // circle.png is also in the first package, and the folder name Illust.d contains a dot; both are
  // there for the lookups below.
  const int chapter = packages.Add("chapter-2", 400,
                                   {"Images/Illust/illust_201.jpg", "Images/Illust/illust_201.blur1.jpg",
                                    "Images/Illust.d/readme", "Images/UI/circle.png"});
  struct Case {
    const char* path;
    int package;
  };
  // Only the last extension is removed, so "illust_201.blur1.jpg" is found as "illust_201.blur1".
  // Asking with the extension, or for a file no package lists, gives -1.
  for (const Case& c : std::vector<Case>{{"BaseTable", first},
                                         {"Images/UI/circle", first},  // the first package naming it keeps it
                                         {"Images/Illust/illust_201", chapter},
                                         {"Images/Illust/illust_201.blur1", chapter},
                                         {"Images/Illust.d/readme", chapter},  // a dot in a folder is no extension
                                         {"Images/Illust/illust_201.jpg", -1},
                                         {"Images/Illust/illust_202", -1}}) {
    EXPECT_EQ(packages.BringingIndex(c.path), c.package) << c.path;
  }

  packages.SetReceived(chapter, 100);
  // 100 of 400 bytes received is a quarter.
  EXPECT_FLOAT_EQ(packages.Progress("Images/Illust/illust_201"), 0.25f);
  packages.SetReceived(chapter, 9999);
  EXPECT_EQ(packages.package(chapter)->received, 400u) << "expected what came held to the package's size";
  const auto before = packages.arrivals();
  packages.MarkArrived(chapter);
  // Repeating the mark must not raise arrivals again, so a caller comparing that counter sees one
  // change per package.
  packages.MarkArrived(chapter);
  EXPECT_EQ(packages.arrivals(), before + 1) << "expected one arrival for a package marked twice";
  EXPECT_EQ(packages.Bringing("Images/Illust/illust_201"), nullptr);
  // With no package left to wait for, progress counts as complete.
  EXPECT_FLOAT_EQ(packages.Progress("Images/Illust/illust_201"), 1.f);
  EXPECT_EQ(packages.BringingIndex("BaseTable"), first) << "expected another package's files still coming";
  // A late report for an arrived package changes nothing, and the indexes 7 and -1, which name no
  // package, are tolerated.
  packages.SetReceived(chapter, 1);
  packages.SetReceived(7, 1);
  packages.MarkArrived(-1);
  EXPECT_EQ(packages.package(chapter)->received, 400u);
}

TEST(AssetPackagesTest, OnlyAPackageStillComingIsAskedFor) {
  engine::AssetPackages packages;
  const int a = packages.Add("a", 1, {"A.png"});
  const int b = packages.Add("b", 1, {"B.png"});
  std::vector<int> asked;
  packages.Hurry("A");  // no handler yet: nothing happens
  // The handler writes to asked by reference, so asked must live as long as the handler can be
  // called.
  packages.SetHurryHandler([&](int index) { asked.push_back(index); });
  packages.Hurry("B");
  packages.Hurry("Nothing");
  packages.MarkArrived(a);
  packages.Hurry("A");
  packages.HurryPackage(a);
  packages.HurryPackage(42);
  // Of the five calls made with a handler set, one gets through. The others name an unknown path,
  // an arrived package by path and by index, and an index out of range.
  EXPECT_EQ(asked, std::vector<int>{b});
}

}  // namespace
