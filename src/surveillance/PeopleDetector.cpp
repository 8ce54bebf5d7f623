#include "PeopleDetector.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// A cell stays (erosion) when its three neighbours in a line are all set, or is set (dilation)
// when any is; the picture's edge counts as unset. Rows, then columns: together 3x3.
void ThreeInARow(const std::uint8_t* in, std::uint8_t* out, int count, std::ptrdiff_t step, bool erode) {
  for (int i = 0; i < count; ++i) {
    const std::uint8_t before = i > 0 ? in[(i - 1) * step] : 0;
    const std::uint8_t after = i + 1 < count ? in[(i + 1) * step] : 0;
    const std::uint8_t self = in[i * step];
    out[i * step] = erode ? (before & self & after) : (before | self | after);
  }
}

void ThreeByThree(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& between,
                  std::vector<std::uint8_t>& out, int width, int height, bool erode) {
  for (int y = 0; y < height; ++y)
    ThreeInARow(in.data() + static_cast<std::ptrdiff_t>(y) * width,
                between.data() + static_cast<std::ptrdiff_t>(y) * width, width, 1, erode);
  for (int x = 0; x < width; ++x)
    ThreeInARow(between.data() + x, out.data() + x, height, width, erode);
}

}  // namespace

PeopleDetector::PeopleDetector(double minAreaPercent, QList<QRectF> ignored)
    : minAreaPercent_(minAreaPercent), ignoredAreas_(std::move(ignored)) {}

void PeopleDetector::Learn(const QImage& frame) {
  Shrink(frame, previous_);
}

MotionDecision PeopleDetector::Decide(const QImage& frame) {
  const int width = width_;
  const int height = height_;
  Shrink(frame, current_);
  if (width != width_ || height != height_ || previous_[0].size() != current_[0].size()) {
    std::swap(previous_, current_);  // another picture size: a new scene
    return {};
  }
  for (int plane = 0; plane < Planes; ++plane)
    FollowLight(plane);
  const int threshold = std::max(MinDifference, 4 * NoiseLevel());
  const int changed = MarkChanged(threshold);
  std::swap(previous_, current_);
  if (changed > LightShare * watched_)
    return {};
  Open();
  const auto cells = static_cast<double>(std::count(changed_.begin(), changed_.end(), 1));
  const double percent = 100.0 * cells / (static_cast<double>(width_) * height_);
  const bool motion = cells > 0 && percent >= minAreaPercent_;
  return MotionDecision{motion, percent, motion ? ChangedBox() : QRect()};
}

void PeopleDetector::Shrink(const QImage& frame, Grid& grid) {
  const QImage source =
      frame.format() == QImage::Format_BGR888 ? frame : frame.convertToFormat(QImage::Format_BGR888);
  if (source.width() != pictureWidth_ || source.height() != pictureHeight_) {
    pictureWidth_ = source.width();
    pictureHeight_ = source.height();
    cell_ = std::max(1, pictureWidth_ / GridWidth);
    width_ = pictureWidth_ / cell_;
    height_ = pictureHeight_ / cell_;
    MarkIgnored();
  }
  const std::size_t cells = static_cast<std::size_t>(width_) * height_;
  for (auto& plane : grid)
    plane.resize(cells);
  changed_.resize(cells);
  scratch_.resize(cells);
  eroded_.resize(cells);
  for (auto& sums : rowSums_)
    sums.resize(static_cast<std::size_t>(width_));
  const auto pixels = static_cast<std::uint32_t>(cell_ * cell_);
  for (int gy = 0; gy < height_; ++gy) {
    for (auto& sums : rowSums_)
      std::fill(sums.begin(), sums.end(), 0u);
    for (int y = gy * cell_; y < (gy + 1) * cell_; ++y) {
      const uchar* p = source.constScanLine(y);
      for (int gx = 0; gx < width_; ++gx) {
        std::uint32_t blue = 0, green = 0, red = 0;
        for (int i = 0; i < cell_; ++i, p += 3) {
          blue += p[0];
          green += p[1];
          red += p[2];
        }
        rowSums_[1][gx] += blue;
        rowSums_[2][gx] += green;
        rowSums_[3][gx] += red;
      }
    }
    const std::size_t row = static_cast<std::size_t>(gy) * width_;
    for (int gx = 0; gx < width_; ++gx) {
      const std::uint32_t blue = rowSums_[1][gx], green = rowSums_[2][gx], red = rowSums_[3][gx];
      // Luma weights out of 256.
      grid[0][row + gx] = static_cast<std::uint8_t>((29 * blue + 150 * green + 77 * red) / (256 * pixels));
      grid[1][row + gx] = static_cast<std::uint8_t>(blue / pixels);
      grid[2][row + gx] = static_cast<std::uint8_t>(green / pixels);
      grid[3][row + gx] = static_cast<std::uint8_t>(red / pixels);
    }
  }
}

void PeopleDetector::MarkIgnored() {
  ignored_.assign(static_cast<std::size_t>(width_) * height_, 0);
  for (const QRectF& area : ignoredAreas_) {
    const int left = std::max(0, static_cast<int>(std::floor(area.left() * pictureWidth_ / cell_)));
    const int top = std::max(0, static_cast<int>(std::floor(area.top() * pictureHeight_ / cell_)));
    const int right = std::min(width_, static_cast<int>(std::ceil(area.right() * pictureWidth_ / cell_)));
    const int bottom =
        std::min(height_, static_cast<int>(std::ceil(area.bottom() * pictureHeight_ / cell_)));
    for (int y = top; y < bottom; ++y)
      std::fill_n(ignored_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + left,
                  std::max(0, right - left), 1);
  }
  watched_ = static_cast<int>(std::count(ignored_.begin(), ignored_.end(), 0));
}

// The tone curve of one plane: through each band's median, bands with too few cells to say taken
// from their neighbours, kept rising: light moves every level the same way.
void PeopleDetector::FollowLight(int plane) {
  constexpr int Bands = 64;  // previous levels grouped by four
  const std::vector<std::uint8_t>& before = previous_[plane];
  const std::vector<std::uint8_t>& after = current_[plane];
  becameHistogram_.assign(static_cast<std::size_t>(Bands) * 256, 0);
  std::array<std::uint32_t, Bands> counts{};
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (ignored_[i])
      continue;
    const int band = before[i] / (256 / Bands);
    ++becameHistogram_[static_cast<std::size_t>(band) * 256 + after[i]];
    ++counts[band];
  }
  const std::uint32_t enough = std::max<std::uint32_t>(16, static_cast<std::uint32_t>(watched_ / 500));
  std::array<double, Bands> medians{};
  std::array<bool, Bands> known{};
  for (int band = 0; band < Bands; ++band) {
    if (counts[band] < enough)
      continue;
    const std::uint32_t* histogram = becameHistogram_.data() + static_cast<std::size_t>(band) * 256;
    std::uint32_t seen = 0;
    int grey = 0;
    while ((seen += histogram[grey]) * 2 < counts[band])
      ++grey;
    medians[band] = grey;
    known[band] = true;
  }
  // Made rising by pooling neighbours that fall, each band weighted by its cells (a few cells
  // of one grey that a person darkened or lit give way to the many that followed the light).
  constexpr double width = 256.0 / Bands;
  struct Pool {
    double from, to, value, weight;  // previous greys covered, their current grey, their cells
  };
  std::vector<Pool> pools;
  for (int band = 0; band < Bands; ++band) {
    if (!known[band])
      continue;
    const double centre = band * width + (width - 1) / 2;
    pools.push_back({centre, centre, medians[band], static_cast<double>(counts[band])});
    while (pools.size() > 1 && pools[pools.size() - 2].value > pools.back().value) {
      const Pool last = pools.back();
      pools.pop_back();
      Pool& merged = pools.back();
      merged.value = (merged.value * merged.weight + last.value * last.weight) /
                     (merged.weight + last.weight);
      merged.weight += last.weight;
      merged.to = last.to;
    }
  }
  // Points at each pool's middle; between them the curve runs straight, beyond the outermost it
  // shifts greys like its nearest.
  std::vector<std::pair<double, double>> points;  // (previous grey, current grey)
  for (const Pool& pool : pools)
    points.emplace_back((pool.from + pool.to) / 2, pool.value);
  std::size_t next = 0;
  for (int grey = 0; grey < 256; ++grey) {
    while (next < points.size() && points[next].first < grey)
      ++next;
    double value = grey;  // without any band of enough cells: as it was
    if (!points.empty() && next == 0)
      value = grey + points[0].second - points[0].first;
    else if (!points.empty() && next == points.size())
      value = grey + points.back().second - points.back().first;
    else if (!points.empty()) {
      const auto& [x0, y0] = points[next - 1];
      const auto& [x1, y1] = points[next];
      value = y0 + (y1 - y0) * (grey - x0) / (x1 - x0);
    }
    curves_[plane][grey] = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
  }
}

// The grey noise as a robust spread: 1.48 times the median difference left after the light.
int PeopleDetector::NoiseLevel() const {
  std::array<int, 256> histogram{};
  int n = 0;
  for (std::size_t i = 0; i < current_[0].size(); ++i) {
    if (ignored_[i])
      continue;
    ++histogram[std::abs(current_[0][i] - curves_[0][previous_[0][i]])];
    ++n;
  }
  int seen = 0;
  for (int level = 0; level < 256; ++level) {
    seen += histogram[level];
    if (2 * seen >= n)
      return static_cast<int>(std::ceil(1.48 * level));
  }
  return 0;
}

// Changed in grey and in at least one colour: a light that the grey curve cannot follow (a
// saturated colour clipping) the colour curves can, and a switch to grey the grey curve follows.
int PeopleDetector::MarkChanged(int threshold) {
  auto differs = [&](int plane, std::size_t i) {
    return std::abs(current_[plane][i] - curves_[plane][previous_[plane][i]]) > threshold;
  };
  int changed = 0;
  for (std::size_t i = 0; i < changed_.size(); ++i) {
    changed_[i] = !ignored_[i] && differs(0, i) && (differs(1, i) || differs(2, i) || differs(3, i));
    changed += changed_[i];
  }
  return changed;
}

void PeopleDetector::Open() {
  ThreeByThree(changed_, scratch_, eroded_, width_, height_, true);
  ThreeByThree(eroded_, scratch_, changed_, width_, height_, false);
}

QRect PeopleDetector::ChangedBox() const {
  int left = width_, top = height_, right = -1, bottom = -1;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (changed_[static_cast<std::size_t>(y) * width_ + x]) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0)
    return {};
  return QRect(left * cell_, top * cell_, (right - left + 1) * cell_, (bottom - top + 1) * cell_);
}
