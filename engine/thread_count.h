#pragma once

namespace kivo {

/// The number of threads the engine works with: the environment variable KIVO_THREADS when
/// it holds a whole number from 1 on, else one per processor core.
unsigned ConfiguredThreads();

}  // namespace kivo
