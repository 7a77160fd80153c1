/*
 * Writes the exact decimal digits of a whole double. Magnitudes below 2^53 pass through a 64-bit
 * integer and std::to_chars. Larger ones are rebuilt from the double's 53-bit mantissa and binary
 * exponent as base-10^9 limbs, least significant first, and shifted left at most 32 bits per pass.
 * The limbs are then printed from the most significant down.
 */
#include "base/text/whole_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sf9::base {

std::string whole_number_digits(double value) {
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  char buf[32];
  if (magnitude < 9007199254740992.0) {  // 2^53: every whole number below is exact in 64 bits
    const auto n = static_cast<std::uint64_t>(magnitude);
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    std::string out(buf, end);
    // A value that truncates to zero, such as -0.0, gets no sign.
    return negative && n != 0 ? "-" + out : out;
  }
  // magnitude = mantissa * 2^exponent with a 53-bit mantissa; multiply out in
  // base 10^9 limbs, least significant first.
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  // frexp gives a fraction in [0.5, 1), so scaling by 2^53 makes it a whole number. For example,
  // 2^60 gives fraction 0.5 and exponent 61, then mantissa 2^52 and exponent 8.
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  std::vector<std::uint32_t> limbs;
  while (mantissa > 0) {
    limbs.push_back(static_cast<std::uint32_t>(mantissa % 1000000000u));
    mantissa /= 1000000000u;
  }
  while (exponent > 0) {
    const int step = exponent < 32 ? exponent : 32;
    exponent -= step;
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      // Each limb is below 10^9 < 2^30, so a 32-bit shift stays below 2^62 and cannot overflow.
      const std::uint64_t v = (static_cast<std::uint64_t>(limb) << step) + carry;  // < 2^62 + 2^33
      limb = static_cast<std::uint32_t>(v % 1000000000u);
      carry = static_cast<std::uint64_t>(v / 1000000000u);
    }
    while (carry > 0) {
      limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000u));
      carry /= 1000000000u;
    }
  }
  std::string out = negative ? "-" : "";
  // The top limb is printed without padding. Every lower limb is padded to nine digits, so 42
  // becomes "000000042".
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, limbs.back());
  out.append(buf, end);
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const auto [e2, ec2] = std::to_chars(buf, buf + sizeof buf, limbs[i]);
    out.append(9 - static_cast<std::size_t>(e2 - buf), '0');
    out.append(buf, e2);
  }
  return out;
}

}  // namespace sf9::base
