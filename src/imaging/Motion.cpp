#include "Motion.h"

#include <QImage>
#include <cmath>
#include <cstring>

#include "BothCores.h"
#include "VectorIntrinsics.h"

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

LORVEX_TARGET_AVX2 __m256i Gather(const __m256i chunks[3], int colour) {
  __m256i gathered = _mm256_setzero_si256();
  for (int chunk = 0; chunk < 3; ++chunk) {
    const __m256i mask = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(Deinterleave.masks[colour][chunk])));
    gathered = _mm256_or_si256(gathered, _mm256_shuffle_epi8(chunks[chunk], mask));
  }
  return gathered;
}

// The classes of sixteen pixel sums as 16-bit lanes: 7, 1 and 7 more past each threshold.
LORVEX_TARGET_AVX2 __m256i Classes(__m256i sums) {
  const __m256i above195 = _mm256_cmpgt_epi16(sums, _mm256_set1_epi16(194));
  const __m256i above483 = _mm256_cmpgt_epi16(sums, _mm256_set1_epi16(482));
  const __m256i above672 = _mm256_cmpgt_epi16(sums, _mm256_set1_epi16(671));
  const __m256i seven = _mm256_set1_epi16(7);
  return _mm256_add_epi16(
      _mm256_add_epi16(_mm256_and_si256(above195, seven), _mm256_and_si256(above672, seven)),
      _mm256_and_si256(above483, _mm256_set1_epi16(1)));
}

LORVEX_TARGET_AVX2 __m256i LoadTwo(const std::uint8_t* low, const std::uint8_t* high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// Thirty-two pixels at a time, sixteen in each half of the registers: gather the colour bytes,
// add them, classify, pack two per byte.
LORVEX_TARGET_AVX2 void ReduceRowAvx2(const std::uint8_t* pixels, std::uint8_t* out, int width) {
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

// Byte indexes that pick one colour of 32 pixels out of 96 bytes held in two overlapping
// 64-byte registers (bytes 0..63, and 32..95 selected with bit 6), one pixel per 16-bit lane.
struct ColourPicks {
  std::uint8_t picks[3][64];  // [colour][byte]; the odd bytes are zeroed by the mask

  ColourPicks() {
    for (int colour = 0; colour < 3; ++colour)
      for (int pixel = 0; pixel < 32; ++pixel) {
        const int offset = 3 * pixel + colour;
        picks[colour][2 * pixel] = static_cast<std::uint8_t>(offset < 64 ? offset : 64 + offset - 32);
        picks[colour][2 * pixel + 1] = 0;
      }
  }
};

const ColourPicks Picks;

// Thirty-two pixels at a time: each colour moved into its own 16-bit lanes in pixel order and
// added; the classes set by compare masks, already shifted to the high nibble for the left pixel
// of each pair, and each pair folded into one byte.
LORVEX_TARGET_AVX512 void ReduceRowAvx512(const std::uint8_t* pixels, std::uint8_t* out, int width) {
  constexpr __mmask64 lowBytes = 0x5555555555555555;
  const __m512i blueAt = _mm512_loadu_si512(Picks.picks[0]);
  const __m512i greenAt = _mm512_loadu_si512(Picks.picks[1]);
  const __m512i redAt = _mm512_loadu_si512(Picks.picks[2]);
  const __m512i seven = _mm512_set1_epi32(0x00070070);  // left pixel of a pair 0x70, right 0x07
  const __m512i one = _mm512_set1_epi32(0x00010010);
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    const std::uint8_t* p = pixels + 3 * x;
    const __m512i first = _mm512_loadu_si512(p);
    const __m512i second = _mm512_loadu_si512(p + 32);
    const __m512i sums = _mm512_add_epi16(
        _mm512_add_epi16(_mm512_maskz_permutex2var_epi8(lowBytes, first, blueAt, second),
                         _mm512_maskz_permutex2var_epi8(lowBytes, first, greenAt, second)),
        _mm512_maskz_permutex2var_epi8(lowBytes, first, redAt, second));
    __m512i classes = _mm512_maskz_mov_epi16(_mm512_cmpgt_epu16_mask(sums, _mm512_set1_epi16(194)), seven);
    classes = _mm512_mask_add_epi16(classes, _mm512_cmpgt_epu16_mask(sums, _mm512_set1_epi16(482)), classes, one);
    classes = _mm512_mask_add_epi16(classes, _mm512_cmpgt_epu16_mask(sums, _mm512_set1_epi16(671)), classes, seven);
    const __m512i pairs = _mm512_or_si512(classes, _mm512_srli_epi32(classes, 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x / 2), _mm512_cvtepi32_epi8(pairs));
  }
  ReduceRowPortable(pixels, out, x, width);
}

void ReduceRow(const std::uint8_t* pixels, std::uint8_t* out, int width, VectorInstructions use) {
  switch (use) {
    case VectorInstructions::Avx512: ReduceRowAvx512(pixels, out, width); break;
    case VectorInstructions::Avx2: ReduceRowAvx2(pixels, out, width); break;
    case VectorInstructions::Portable: ReduceRowPortable(pixels, out, 0, width); break;
  }
}

int CountDifferingPortable(const std::uint8_t* a, const std::uint8_t* b, int begin, int n) {
  int differing = 0;
  for (int i = begin; i < n; ++i)
    differing += a[i] != b[i];
  return differing;
}

LORVEX_TARGET_AVX2 int CountDifferingAvx2(const std::uint8_t* a, const std::uint8_t* b, int n) {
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
  if (BestVectorInstructions() >= VectorInstructions::Avx2)
    return CountDifferingAvx2(a, b, n);
  return CountDifferingPortable(a, b, 0, n);
}

}  // namespace

void ReduceForMotion(const QImage& frame, ReducedFrame& reduced, VectorInstructions use) {
  const QImage source =
      frame.format() == QImage::Format_BGR888 ? frame : frame.convertToFormat(QImage::Format_BGR888);
  reduced.width = source.width();
  reduced.height = source.height();
  reduced.stride = ((reduced.width + 1) / 2 + 3) & ~3;
  reduced.bits.resize(static_cast<std::size_t>(reduced.stride) * reduced.height);
  const int rowBytes = (reduced.width + 1) / 2;
  const uchar* pixels = source.constBits();
  const qsizetype bytesPerLine = source.bytesPerLine();
  std::uint8_t* bits = reduced.bits.data();
  OnBothCores(reduced.height, 3 * static_cast<std::size_t>(reduced.width), [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      std::uint8_t* out = bits + static_cast<std::size_t>(y) * reduced.stride;
      ReduceRow(pixels + y * bytesPerLine, out, reduced.width, use);
      std::memset(out + rowBytes, 0, static_cast<std::size_t>(reduced.stride - rowBytes));
    }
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
