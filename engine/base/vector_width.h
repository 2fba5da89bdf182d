#pragma once

namespace kivo {

/// The widest vector instructions a kernel may use where the processor has them. Every
/// choice gives the same bits; tests force each one to show it.
enum class VectorWidth {
    Widest,  // AVX-512, else AVX2, else SSE2
    Avx2,    // AVX2 where the processor has it, else SSE2
    Sse2,
};

}  // namespace kivo
