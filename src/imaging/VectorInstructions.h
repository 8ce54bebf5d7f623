#pragma once

// The instruction sets that the image code has vector paths for, in order; each path gives the
// same bytes as the portable one. Avx512 stands for the AVX-512 foundation with its byte and
// word instructions, byte permutes (VBMI) and fused byte multiply-adds (VNNI), all together.
enum class VectorInstructions { Portable, Avx2, Avx512 };

// The best that this processor has, found once.
VectorInstructions BestVectorInstructions();
