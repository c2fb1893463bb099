/*
 * Decodes the built illustrations that the shipped table names and checks their sizes, their
 * companion files and that no two share a composition. ShippedPictures supplies the first two
 * tests. EdgeMap turns a picture into a vector of zero mean and unit length, so the dot product of
 * two maps is their correlation, between -1 and 1. The last test tries that measure on bitmaps
 * drawn in memory, with the same 0.7 limit the shipped pictures are held to.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/sdl/SdlCodec.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  std::string filename;
  engine::Bitmap art;
};

std::optional<engine::Bitmap> Decode(const fs::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = "cannot open " + file.string();
    return std::nullopt;
  }
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::SdlCodec codec;
  return codec.Decode(bytes, error);
}

// The shipped table's illustrations, in row order, with their built pictures.
std::vector<Picture> ShippedPictures() {
  std::ifstream in(fs::path(VEYRIN_SOURCE_DIR) / "assets" / "BaseTable.json");
  // ordered_json keeps the keys in the order of the file, which picking a column by position
  // needs; plain json would sort them by name.
  const auto table = nlohmann::ordered_json::parse(in).at("jsonObject").at("Illust");
  // Columns by position: the id, then the file name.
  const auto& filenames = std::next(table.begin())->get<std::vector<std::string>>();
  std::vector<Picture> pictures;
  for (const std::string& name : filenames) {
    std::string error;
    auto art = Decode(fs::path(VEYRIN_TEST_ASSET_DIR) / "Images" / "Illust" / (name + ".png"), &error);
    // An ASSERT needs a function that returns void, so a failed decode is recorded here and the
    // picture left out. The result can therefore be shorter than the table's column.
    EXPECT_TRUE(art) << name << ": " << error;
    if (art) pictures.push_back({name, std::move(*art)});
  }
  return pictures;
}

// Where the picture's shapes meet: the luma's gradient over 16 x 16 blocks, as a vector of
// zero mean and unit length. Two recolourings of one composition give nearly the same map.
std::vector<double> EdgeMap(const engine::Bitmap& b) {
  // Integer division drops a partial block at the right and bottom edges. A 720 x 1280 picture
  // gives 45 x 80 whole blocks.
  const int bw = 16, cols = b.width / bw, rows = b.height / bw;
  std::vector<double> luma(static_cast<size_t>(cols * rows));
  for (int y = 0; y < rows * bw; ++y)
    for (int x = 0; x < cols * bw; ++x) {
      const std::uint8_t* p = b.At(x, y);
      // Sums serve as well as averages: each block has the same 256 pixels, and the common factor
      // cancels when the map is scaled to unit length.
      luma[static_cast<size_t>((y / bw) * cols + x / bw)] += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
  std::vector<double> edges;
  // Each block is compared with its right and lower neighbours, so the last row and column have no
  // entry of their own: 45 x 80 blocks give 44 x 79 = 3476 values.
  for (int y = 0; y + 1 < rows; ++y)
    for (int x = 0; x + 1 < cols; ++x) {
      const double here = luma[static_cast<size_t>(y * cols + x)];
      edges.push_back(std::fabs(luma[static_cast<size_t>(y * cols + x + 1)] - here) +
                      std::fabs(luma[static_cast<size_t>((y + 1) * cols + x)] - here));
    }
  double mean = 0, norm = 0;
  for (double e : edges) mean += e;
  mean /= static_cast<double>(edges.size());
  for (double& e : edges) norm += (e - mean) * (e - mean);
  norm = std::sqrt(norm);
  // A picture with no variation in its edges has norm 0; it becomes all zeros, which correlate 0
  // with everything, instead of dividing by zero.
  for (double& e : edges) e = norm > 0 ? (e - mean) / norm : 0;
  return edges;
}

TEST(IllustrationsTest, EveryPictureHasTheSizeOfTheOthersAndItsThreeCompanions) {
  for (const Picture& p : ShippedPictures()) {
    SCOPED_TRACE(p.filename);
    EXPECT_EQ(p.art.width, 720);
    EXPECT_EQ(p.art.height, 1280);
    const struct {
      fs::path file;
      int width, height;
    } companions[] = {
        {fs::path("Images/Illust") / (p.filename + "_lock.png"), 720, 1280},
        {fs::path("Images/Thumbnail") / ("thumbnail_" + p.filename + ".png"), 270, 480},
        {fs::path("Images/Thumbnail") / ("thumbnail_" + p.filename + "_lock.png"), 270, 480},
    };
    for (const auto& c : companions) {
      std::string error;
      auto image = Decode(fs::path(VEYRIN_TEST_ASSET_DIR) / c.file, &error);
      // Fatal, because the size checks below dereference the image.
      ASSERT_TRUE(image) << error;
      EXPECT_EQ(image->width, c.width) << c.file;
      EXPECT_EQ(image->height, c.height) << c.file;
    }
  }
}

// Each stage has a picture of its own: no painter may be wired to two illustrations, nor one
// picture be another's recolouring. The shipped ones correlate at most about 0.45.
TEST(IllustrationsTest, NoTwoPicturesShareAComposition) {
  const std::vector<Picture> pictures = ShippedPictures();
  // With fewer than two pictures the loops below would compare nothing and the test would pass.
  ASSERT_GE(pictures.size(), 2u);
  std::vector<std::vector<double>> maps;
  for (const Picture& p : pictures) maps.push_back(EdgeMap(p.art));
  for (size_t i = 0; i < maps.size(); ++i)
    for (size_t j = i + 1; j < maps.size(); ++j) {
      double c = 0;
      // The index runs over both maps, so they must be equally long, which holds for pictures of
      // one size.
      for (size_t k = 0; k < maps[i].size(); ++k) c += maps[i][k] * maps[j][k];
      EXPECT_LT(c, 0.7) << pictures[i].filename << " and " << pictures[j].filename << " share their shapes";
    }
}

TEST(IllustrationsTest, TheEdgeMapTellsARecolouringFromAnotherPicture) {
  // 64 x 64 pixels make 4 x 4 blocks and so a map of 9 values. The disc has a radius of about 17
  // around (32, 40); the bar fills rows 15 to 25 across the whole width.
  engine::Bitmap a(64, 64), tinted(64, 64), other(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool disc = (x - 32) * (x - 32) + (y - 40) * (y - 40) < 300;
      const bool bar = std::abs(y - 20) < 6;
      std::uint8_t* p = a.At(x, y);
      p[0] = disc ? 240 : 30, p[1] = disc ? 200 : 40, p[2] = disc ? 80 : 90, p[3] = 255;
      std::uint8_t* q = tinted.At(x, y);
      q[0] = disc ? 90 : 10, q[1] = disc ? 220 : 20, q[2] = disc ? 250 : 60, q[3] = 255;
      std::uint8_t* r = other.At(x, y);
      r[0] = r[1] = r[2] = bar ? 230 : 20, r[3] = 255;
    }
  auto correlate = [](const std::vector<double>& u, const std::vector<double>& v) {
    double c = 0;
    for (size_t k = 0; k < u.size(); ++k) c += u[k] * v[k];
    return c;
  };
  EXPECT_GT(correlate(EdgeMap(a), EdgeMap(tinted)), 0.9) << "a recolouring keeps its shapes";
  EXPECT_LT(correlate(EdgeMap(a), EdgeMap(other)), 0.7) << "another composition does not";
}

}  // namespace
