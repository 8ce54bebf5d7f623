#include "Motion.h"

#include <QImage>
#include <cmath>
#include <immintrin.h>

#include "BothCores.h"

const QRgb MotionPalette[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
    qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

namespace {

// The palette index of a pixel from the sum of its three bytes. Grey g = sum div 3 is nearest
// to black up to 64, to grey 128 up to 160, to 192 up to 223 and to white above; so the sums
// 195, 483 and 672 start the next class.
inline std::uint8_t GreyClass(unsigned sum) {
  return static_cast<std::uint8_t>((sum >= 195 ? 7 : 0) + (sum >= 483 ? 1 : 0) +
                                   (sum >= 672 ? 7 : 0));
}

void ReduceRowPortable(const std::uint8_t* pixels, std::uint8_t* out, int begin, int width) {
  const int pairs = width / 2;
  for (int x = begin / 2; x < pairs; ++x) {
    const std::uint8_t* p = pixels + 6 * x;
    const unsigned left = p[0] + p[1] + p[2];
    const unsigned right = p[3] + p[4] + p[5];
    out[x] = static_cast<std::uint8_t>(GreyClass(left) << 4 | GreyClass(right));
  }
  if (width % 2) {
    const std::uint8_t* p = pixels + 6 * pairs;
    out[pairs] = static_cast<std::uint8_t>(GreyClass(p[0] + p[1] + p[2]) << 4);
  }
}

// Shuffle masks that gather one colour byte of 16 pixels from each of three 16-byte chunks.
struct DeinterleaveMasks {
  std::uint8_t masks[3][3][16];  // [colour][chunk][slot]

  DeinterleaveMasks() {
    for (int colour = 0; colour < 3; ++colour)
      for (int chunk = 0; chunk < 3; ++chunk)
        for (int slot = 0; slot < 16; ++slot) {
          const int index = 3 * slot + colour;
          masks[colour][chunk][slot] =
              index / 16 == chunk ? static_cast<std::uint8_t>(index % 16) : 0x80;
        }
  }
};

const DeinterleaveMasks Deinterleave;

__attribute__((target("avx2"))) __m128i Gather(const __m128i chunks[3], int colour) {
  __m128i gathered = _mm_setzero_si128();
  for (int chunk = 0; chunk < 3; ++chunk) {
    const __m128i mask =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(Deinterleave.masks[colour][chunk]));
    gathered = _mm_or_si128(gathered, _mm_shuffle_epi8(chunks[chunk], mask));
  }
  return gathered;
}

// The classes of 8 pixel sums as 16-bit lanes: 7, 1 and 7 more past each threshold.
__attribute__((target("avx2"))) __m128i Classes(__m128i sums) {
  const __m128i above195 = _mm_cmpgt_epi16(sums, _mm_set1_epi16(194));
  const __m128i above483 = _mm_cmpgt_epi16(sums, _mm_set1_epi16(482));
  const __m128i above672 = _mm_cmpgt_epi16(sums, _mm_set1_epi16(671));
  const __m128i seven = _mm_set1_epi16(7);
  return _mm_add_epi16(_mm_add_epi16(_mm_and_si128(above195, seven), _mm_and_si128(above672, seven)),
                       _mm_and_si128(above483, _mm_set1_epi16(1)));
}

// Sixteen pixels at a time: gather the colour bytes, add them, classify, pack two per byte.
__attribute__((target("avx2"))) void ReduceRowAvx2(const std::uint8_t* pixels, std::uint8_t* out,
                                                    int width) {
  const __m128i nibbles = _mm_set1_epi16(0x0110);  // even pixel times 16, odd pixel times 1
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const std::uint8_t* p = pixels + 3 * x;
    const __m128i chunks[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32))};
    const __m128i blue = Gather(chunks, 0);
    const __m128i green = Gather(chunks, 1);
    const __m128i red = Gather(chunks, 2);
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(blue, zero), _mm_unpacklo_epi8(green, zero)),
                                      _mm_unpacklo_epi8(red, zero));
    const __m128i high = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(blue, zero), _mm_unpackhi_epi8(green, zero)),
                                       _mm_unpackhi_epi8(red, zero));
    const __m128i classes = _mm_packus_epi16(Classes(low), Classes(high));
    const __m128i pairs = _mm_maddubs_epi16(classes, nibbles);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x / 2), _mm_packus_epi16(pairs, zero));
  }
  ReduceRowPortable(pixels, out, x, width);
}

void ReduceRow(const std::uint8_t* pixels, std::uint8_t* out, int width) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2)
    ReduceRowAvx2(pixels, out, width);
  else
    ReduceRowPortable(pixels, out, 0, width);
}

int CountDifferingPortable(const std::uint8_t* a, const std::uint8_t* b, int begin, int n) {
  int differing = 0;
  for (int i = begin; i < n; ++i)
    differing += a[i] != b[i];
  return differing;
}

__attribute__((target("avx2,popcnt"))) int CountDifferingAvx2(const std::uint8_t* a,
                                                               const std::uint8_t* b, int n) {
  int differing = 0;
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i equal =
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i)));
    differing += 32 - _mm_popcnt_u32(static_cast<unsigned>(_mm256_movemask_epi8(equal)));
  }
  return differing + CountDifferingPortable(a, b, i, n);
}

int CountDiffering(const std::uint8_t* a, const std::uint8_t* b, int n) {
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  return avx2 ? CountDifferingAvx2(a, b, n) : CountDifferingPortable(a, b, 0, n);
}

}  // namespace

int ReducedFrame::PixelIndex(int x, int y) const {
  const std::uint8_t byte = bits[static_cast<std::size_t>(y) * stride + x / 2];
  return x % 2 ? byte & 0x0F : byte >> 4;
}

ReducedFrame ReduceForMotion(const QImage& frame) {
  ReducedFrame reduced;
  ReduceForMotion(frame, reduced);
  return reduced;
}

void ReduceForMotion(const QImage& frame, ReducedFrame& reduced) {
  const QImage source =
      frame.format() == QImage::Format_BGR888 ? frame : frame.convertToFormat(QImage::Format_BGR888);
  reduced.width = source.width();
  reduced.height = source.height();
  reduced.stride = ((reduced.width + 1) / 2 + 3) & ~3;
  reduced.bits.assign(static_cast<std::size_t>(reduced.stride) * reduced.height, 0);
  const uchar* pixels = source.constBits();
  const qsizetype bytesPerLine = source.bytesPerLine();
  std::uint8_t* bits = reduced.bits.data();
  OnBothCores(reduced.height, 3 * static_cast<std::size_t>(reduced.width), [&](int begin, int end) {
    for (int y = begin; y < end; ++y)
      ReduceRow(pixels + y * bytesPerLine, bits + static_cast<std::size_t>(y) * reduced.stride,
                reduced.width);
  });
}

int FrameDifferencePercent(const ReducedFrame& a, const ReducedFrame& b) {
  if (a.width != b.width || a.height != b.height)
    return 0;
  const int rowBytes = (a.width + 1) / 2;
  const long long compared = static_cast<long long>(rowBytes) * a.height;
  if (compared == 0)
    return 0;
  long long differing = 0;
  for (int y = 0; y < a.height; ++y)
    differing += CountDiffering(a.bits.data() + static_cast<std::size_t>(y) * a.stride,
                                b.bits.data() + static_cast<std::size_t>(y) * b.stride, rowBytes);
  const double quotient = static_cast<double>(differing) / static_cast<double>(compared);
  return static_cast<int>(std::nearbyint(quotient * 100));
}
