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

__attribute__((target("avx2"))) __m256i Gather(const __m256i chunks[3], int colour) {
  __m256i gathered = _mm256_setzero_si256();
  for (int chunk = 0; chunk < 3; ++chunk) {
    const __m256i mask = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(Deinterleave.masks[colour][chunk])));
    gathered = _mm256_or_si256(gathered, _mm256_shuffle_epi8(chunks[chunk], mask));
  }
  return gathered;
}

// The classes of sixteen pixel sums as 16-bit lanes: 7, 1 and 7 more past each threshold.
__attribute__((target("avx2"))) __m256i Classes(__m256i sums) {
  const __m256i above195 = _mm256_cmpgt_epi16(sums, _mm256_set1_epi16(194));
  const __m256i above483 = _mm256_cmpgt_epi16(sums, _mm256_set1_epi16(482));
  const __m256i above672 = _mm256_cmpgt_epi16(sums, _mm256_set1_epi16(671));
  const __m256i seven = _mm256_set1_epi16(7);
  return _mm256_add_epi16(
      _mm256_add_epi16(_mm256_and_si256(above195, seven), _mm256_and_si256(above672, seven)),
      _mm256_and_si256(above483, _mm256_set1_epi16(1)));
}

__attribute__((target("avx2"))) __m256i LoadTwo(const std::uint8_t* low, const std::uint8_t* high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// Thirty-two pixels at a time, sixteen in each half of the registers: gather the colour bytes,
// add them, classify, pack two per byte.
__attribute__((target("avx2"))) void ReduceRowAvx2(const std::uint8_t* pixels, std::uint8_t* out,
                                                    int width) {
  const __m256i nibbles = _mm256_set1_epi16(0x0110);  // even pixel times 16, odd pixel times 1
  const __m256i zero = _mm256_setzero_si256();
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    const std::uint8_t* p = pixels + 3 * x;
    const __m256i chunks[3] = {LoadTwo(p, p + 48), LoadTwo(p + 16, p + 64), LoadTwo(p + 32, p + 80)};
    const __m256i blue = Gather(chunks, 0);
    const __m256i green = Gather(chunks, 1);
    const __m256i red = Gather(chunks, 2);
    const __m256i low = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_unpacklo_epi8(blue, zero), _mm256_unpacklo_epi8(green, zero)),
        _mm256_unpacklo_epi8(red, zero));
    const __m256i high = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_unpackhi_epi8(blue, zero), _mm256_unpackhi_epi8(green, zero)),
        _mm256_unpackhi_epi8(red, zero));
    const __m256i classes = _mm256_packus_epi16(Classes(low), Classes(high));  // pixel order per half
    const __m256i bytes = _mm256_packus_epi16(_mm256_maddubs_epi16(classes, nibbles), zero);
    const __m256i together = _mm256_permute4x64_epi64(bytes, 0b1000);  // the two halves' bytes
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x / 2), _mm256_castsi256_si128(together));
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
