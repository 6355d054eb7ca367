// libFuzzer target: the unlock-point file's reader must survive any bytes,
// and whatever it reads must write back and read again as the same values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/CurrencyRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = currencyfuzz::Check(std::string(reinterpret_cast<const char*>(data), size));
    if (!failure.empty()) {
        std::fprintf(stderr, "currency_reader: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
