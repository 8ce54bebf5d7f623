#include "FastBlur.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "VectorIntrinsics.h"

namespace {

// Each weight w is split as w = high * 2^lowBits + low, both parts below 2^15 so that pairs of
// taps share the signed 16-bit multiply-add; then floor(sum(w * byte) / 2^shift) is exactly
// (sum(high * byte) + (sum(low * byte) >> lowBits)) >> (shift - lowBits), since
// floor((2^k a + b) / 2^(k+m)) = floor((a + floor(b / 2^k)) / 2^m). lowBits is chosen so that
// the result lands in bits 16..23 of its 32-bit lane where the kernel allows.
constexpr int ResultBit = 16;
constexpr int MaxLowBits = 15;
constexpr std::size_t MaxPairs = 51;  // taps 0..100
constexpr int MinShift = ResultBit;
constexpr int MaxShift = 37;
constexpr std::uint32_t MaxWeight = 1u << 30;
constexpr std::uint32_t MaxPart = 1u << 15;
constexpr std::uint64_t MaxSum = 1ull << 31;

// The number of binary places after the point of a float.
int FractionalBits(float value) {
  if (value == 0)
    return 0;
  int exponent = 0;
  const double mantissa = std::frexp(static_cast<double>(value), &exponent);
  auto digits = static_cast<std::uint32_t>(std::ldexp(mantissa, 24));
  int places = 24 - exponent;
  while (digits % 2 == 0 && places > 0) {
    digits /= 2;
    --places;
  }
  return places;
}

// Two weight parts, each below 2^15, as the two 16-bit halves of one multiply-add operand.
std::int32_t PackPair(std::uint32_t first, std::uint32_t second) {
  return static_cast<std::int32_t>(first | second << 16);
}

std::uint8_t Combine(std::uint64_t sum, int shift) {
  return static_cast<std::uint8_t>(std::min<std::uint64_t>(255, sum >> shift));
}

void BlurBytesPortable(const std::uint8_t* const* minus, const std::uint8_t* const* plus,
                       std::uint8_t* out, int begin, int n, const IntegerKernel& kernel) {
  for (int i = begin; i < n; ++i) {
    std::uint64_t sum = std::uint64_t{kernel.weights[0]} * minus[0][i];
    for (int k = 1; k <= kernel.halfWidth; ++k)
      sum += std::uint64_t{kernel.weights[static_cast<std::size_t>(k)]} *
             static_cast<unsigned>(minus[k][i] + plus[k][i]);
    out[i] = Combine(sum, kernel.shift);
  }
}

LORVEX_TARGET_AVX2 __m256i Tap(const std::uint8_t* const* minus,
                                              const std::uint8_t* const* plus, int k, int i) {
  const __m256i before = _mm256_cvtepu8_epi16(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(minus[k] + i)));
  if (k == 0)
    return before;
  const __m256i after = _mm256_cvtepu8_epi16(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(plus[k] + i)));
  return _mm256_add_epi16(before, after);
}

// Sixteen outputs at a time; two taps share one multiply-add. Each output's sum is exact, so the
// order of the additions does not matter.
LORVEX_TARGET_AVX2 void BlurBytesAvx2(const std::uint8_t* const* minus,
                                      const std::uint8_t* const* plus, std::uint8_t* out, int n,
                                      const IntegerKernel& kernel) {
  const int taps = kernel.halfWidth + 1;
  const int pairs = static_cast<int>(kernel.pairHigh.size());
  const __m128i lowBits = _mm_cvtsi32_si128(kernel.lowBits);
  const __m128i highBits = _mm_cvtsi32_si128(kernel.shift - kernel.lowBits);
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    __m256i highA = _mm256_setzero_si256(), highB = _mm256_setzero_si256();
    __m256i lowA = _mm256_setzero_si256(), lowB = _mm256_setzero_si256();
    for (int p = 0; p < pairs; ++p) {
      const __m256i first = Tap(minus, plus, 2 * p, i);
      const __m256i second =
          2 * p + 1 < taps ? Tap(minus, plus, 2 * p + 1, i) : _mm256_setzero_si256();
      const __m256i a = _mm256_unpacklo_epi16(first, second);
      const __m256i b = _mm256_unpackhi_epi16(first, second);
      const __m256i high = _mm256_set1_epi32(kernel.pairHigh[static_cast<std::size_t>(p)]);
      const __m256i low = _mm256_set1_epi32(kernel.pairLow[static_cast<std::size_t>(p)]);
      highA = _mm256_add_epi32(highA, _mm256_madd_epi16(a, high));
      highB = _mm256_add_epi32(highB, _mm256_madd_epi16(b, high));
      lowA = _mm256_add_epi32(lowA, _mm256_madd_epi16(a, low));
      lowB = _mm256_add_epi32(lowB, _mm256_madd_epi16(b, low));
    }
    const __m256i resultA =
        _mm256_srl_epi32(_mm256_add_epi32(highA, _mm256_srl_epi32(lowA, lowBits)), highBits);
    const __m256i resultB =
        _mm256_srl_epi32(_mm256_add_epi32(highB, _mm256_srl_epi32(lowB, lowBits)), highBits);
    const __m256i words = _mm256_packus_epi32(resultA, resultB);  // outputs 0..15 in order
    const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(words),
                                           _mm256_extracti128_si256(words, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
  }
  BlurBytesPortable(minus, plus, out, i, n, kernel);
}

LORVEX_TARGET_AVX512 __m512i Tap512(const std::uint8_t* const* minus, const std::uint8_t* const* plus,
                             int k, int i) {
  const __m512i before = _mm512_cvtepu8_epi16(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(minus[k] + i)));
  if (k == 0)
    return before;
  const __m512i after = _mm512_cvtepu8_epi16(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plus[k] + i)));
  return _mm512_add_epi16(before, after);
}

// The byte holding bits 16..23 of each 32-bit lane of two vectors, where the first holds
// outputs 0..3, 8..11, ... and the second 4..7, 12..15, ... (the order of word unpacking), put
// in output order.
LORVEX_TARGET_AVX512 __m512i ResultBytesInOrder() {
  alignas(64) std::uint8_t index[64] = {};
  for (int output = 0; output < 32; ++output) {
    const int lane = output / 8, within = output % 8;
    const int source = within < 4 ? 0 : 64;
    index[output] = static_cast<std::uint8_t>(source + 16 * lane + 4 * (within % 4) + 2);
  }
  return _mm512_load_si512(index);
}

// The running sums of thirty-two outputs, in the order of word unpacking: a holds outputs
// 0..3, 8..11, ..., b outputs 4..7, 12..15, ...
struct Sums512 {
  __m512i highA, highB, lowA, lowB;

  LORVEX_TARGET_AVX512 Sums512()
      : highA(_mm512_setzero_si512()), highB(highA), lowA(highA), lowB(highA) {}

  LORVEX_TARGET_AVX512 void Add(__m512i first, __m512i second, __m512i pairHigh, __m512i pairLow) {
    const __m512i a = _mm512_unpacklo_epi16(first, second);
    const __m512i b = _mm512_unpackhi_epi16(first, second);
    highA = _mm512_dpwssd_epi32(highA, a, pairHigh);
    highB = _mm512_dpwssd_epi32(highB, b, pairHigh);
    lowA = _mm512_dpwssd_epi32(lowA, a, pairLow);
    lowB = _mm512_dpwssd_epi32(lowB, b, pairLow);
  }
};

// As BlurBytesAvx2, thirty-two outputs at a time, the multiply and the addition fused, and each
// result byte taken straight from its lane.
LORVEX_TARGET_AVX512 void BlurBytesAvx512(const std::uint8_t* const* minus,
                                   const std::uint8_t* const* plus, std::uint8_t* out, int n,
                                   const IntegerKernel& kernel) {
  const int taps = kernel.halfWidth + 1;
  const __m128i lowBits = _mm_cvtsi32_si128(kernel.lowBits);
  const int aboveResult = kernel.shift - kernel.lowBits - ResultBit;
  const __m128i toResult = _mm_cvtsi32_si128(aboveResult);
  const __m512i inOrder = ResultBytesInOrder();
  // Each pair's weights spread over a vector once per line, not once per thirty-two outputs.
  __m512i pairHigh[MaxPairs], pairLow[MaxPairs];
  for (std::size_t p = 0; p < kernel.pairHigh.size(); ++p) {
    pairHigh[p] = _mm512_set1_epi32(kernel.pairHigh[p]);
    pairLow[p] = _mm512_set1_epi32(kernel.pairLow[p]);
  }
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    Sums512 sums;
    int k = 0;
    for (; k + 1 < taps; k += 2)
      sums.Add(Tap512(minus, plus, k, i), Tap512(minus, plus, k + 1, i), pairHigh[k / 2],
               pairLow[k / 2]);
    if (k < taps)
      sums.Add(Tap512(minus, plus, k, i), _mm512_setzero_si512(), pairHigh[k / 2], pairLow[k / 2]);
    __m512i resultA = _mm512_add_epi32(sums.highA, _mm512_srl_epi32(sums.lowA, lowBits));
    __m512i resultB = _mm512_add_epi32(sums.highB, _mm512_srl_epi32(sums.lowB, lowBits));
    if (aboveResult > 0) {
      resultA = _mm512_srl_epi32(resultA, toResult);
      resultB = _mm512_srl_epi32(resultB, toResult);
    }
    const __m512i bytes = _mm512_permutex2var_epi8(resultA, inOrder, resultB);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm512_castsi512_si256(bytes));
  }
  BlurBytesPortable(minus, plus, out, i, n, kernel);
}

// One line of output bytes, where minus[k] and plus[k] point at the bytes k taps before and after
// each output (minus[0] == plus[0] is the centre).
void BlurBytes(const std::uint8_t* const* minus, const std::uint8_t* const* plus,
               std::uint8_t* out, int n, const IntegerKernel& kernel, VectorInstructions use) {
  switch (use) {
    case VectorInstructions::Avx512: BlurBytesAvx512(minus, plus, out, n, kernel); break;
    case VectorInstructions::Avx2: BlurBytesAvx2(minus, plus, out, n, kernel); break;
    case VectorInstructions::Portable: BlurBytesPortable(minus, plus, out, 0, n, kernel); break;
  }
}

// A picture's pixels, taken once: QImage's own accessors may detach it, while another thread
// reads the rows already finished.
struct Pixels {
  uchar* bits;
  qsizetype stride;
  int width;
  int height;

  uchar* Row(int y) const { return bits + y * stride; }
};

// Blurs the picture in place, both passes at once: each source row is blurred along the row into
// a ring of the last 2 * halfWidth + 1 such rows, which stays in the cache, and each output row
// is blurred down its columns from that ring. A source row is read before its output row is
// written, since the ring runs halfWidth rows ahead.
void BlurInOrder(const Pixels& picture, const IntegerKernel& kernel, VectorInstructions use,
                 const RowsWanted& wanted, const RowsDone& done) {
  const int height = picture.height;
  const int halfWidth = kernel.halfWidth;
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(picture.width);
  const std::size_t taps = static_cast<std::size_t>(halfWidth) + 1;
  const int ringRows = 2 * halfWidth + 1;
  // Kept between calls, one per thread: fresh buffers cost more in page faults than a small
  // picture's blur.
  thread_local std::vector<std::uint8_t> ring;
  thread_local std::vector<std::uint8_t> padded;
  ring.resize(rowBytes * static_cast<std::size_t>(ringRows));
  padded.resize(rowBytes + 6 * taps);
  std::uint8_t* const ringStart = ring.data();
  const auto ringRow = [&](int y) {
    return ringStart + rowBytes * static_cast<std::size_t>(y % ringRows);
  };

  std::vector<const std::uint8_t*> minus(taps), plus(taps);
  std::uint8_t* const inside = padded.data() + 3 * halfWidth;
  for (std::size_t k = 0; k < taps; ++k) {
    minus[k] = inside - 3 * k;
    plus[k] = inside + 3 * k;
  }
  const auto rowPass = [&](int y) {
    wanted(y + 1);
    const std::uint8_t* row = picture.Row(y);
    std::memcpy(inside, row, rowBytes);
    for (int x = 1; x <= halfWidth; ++x) {  // the edge pixels repeated
      std::memcpy(inside - 3 * x, row, 3);
      std::memcpy(inside + rowBytes + 3 * (x - 1), row + rowBytes - 3, 3);
    }
    BlurBytes(minus.data(), plus.data(), ringRow(y), static_cast<int>(rowBytes), kernel, use);
  };

  std::vector<const std::uint8_t*> above(taps), below(taps);
  const int last = height - 1;
  for (int y = 0; y < std::min(height, halfWidth); ++y)
    rowPass(y);
  for (int y = 0; y < height; ++y) {
    if (y + halfWidth <= last)
      rowPass(y + halfWidth);
    for (std::size_t k = 0; k < taps; ++k) {
      const int offset = static_cast<int>(k);
      above[k] = ringRow(ClampIndex(0, last, y - offset));
      below[k] = ringRow(ClampIndex(0, last, y + offset));
    }
    BlurBytes(above.data(), below.data(), picture.Row(y), static_cast<int>(rowBytes), kernel, use);
    done(y + 1);
  }
}

}  // namespace

std::optional<IntegerKernel> MakeIntegerKernel(const BlurKernel& kernel) {
  IntegerKernel result;
  result.halfWidth = kernel.halfWidth;
  for (int k = 0; k <= kernel.halfWidth; ++k) {
    if (kernel.Weight(k) != kernel.Weight(-k) || kernel.Weight(k) < 0)
      return std::nullopt;
    result.shift = std::max(result.shift, FractionalBits(kernel.Weight(k)));
  }
  if (result.shift < MinShift || result.shift > MaxShift)
    return std::nullopt;
  for (int k = 0; k <= kernel.halfWidth; ++k) {
    const double scaled = std::ldexp(static_cast<double>(kernel.Weight(k)), result.shift);
    if (scaled >= MaxWeight)
      return std::nullopt;
    result.weights.push_back(static_cast<std::uint32_t>(scaled));
  }
  if (result.weights.size() > 2 * MaxPairs)
    return std::nullopt;
  result.lowBits = std::min(MaxLowBits, result.shift - ResultBit);
  const std::uint32_t lowMask = (1u << result.lowBits) - 1;
  std::uint64_t largest = 0, largestLow = 0;  // the sums for a picture of 255s
  for (std::size_t k = 0; k < result.weights.size(); ++k) {
    const std::uint32_t weight = result.weights[k];
    if (weight >> result.lowBits >= MaxPart)
      return std::nullopt;
    const std::uint64_t bytes = k == 0 ? 255 : 2 * 255;
    largest += bytes * weight;
    largestLow += bytes * (weight & lowMask);
  }
  // Every result must fit its byte, and the sums of the low parts their lanes.
  if (largest >> result.shift > 255 || largestLow >= MaxSum)
    return std::nullopt;
  for (std::size_t k = 0; k < result.weights.size(); k += 2) {
    const std::uint32_t first = result.weights[k];
    const std::uint32_t second = k + 1 < result.weights.size() ? result.weights[k + 1] : 0;
    result.pairHigh.push_back(PackPair(first >> result.lowBits, second >> result.lowBits));
    result.pairLow.push_back(PackPair(first & lowMask, second & lowMask));
  }
  return result;
}


void FastGaussianBlurInOrder(QImage& bitmap, const IntegerKernel& kernel,
                             const RowsWanted& wanted, const RowsDone& done,
                             VectorInstructions use) {
  const int height = bitmap.height();
  if (bitmap.width() == 0 || height == 0)
    return;
  BlurInOrder(Pixels{bitmap.bits(), bitmap.bytesPerLine(), bitmap.width(), height}, kernel, use,
              wanted, done);
}
