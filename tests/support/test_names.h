// SPDX-License-Identifier: GPL-2.0-or-later
// Readable names for the cases of a parameterised suite, so that ctest -R
// and a CI history can name them: letters, digits and underscores only, the
// same in every run.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <type_traits>

namespace testsupport {

// The letters and digits of text, every other run of characters one
// underscore, at most 40 characters.
inline std::string NamePart(std::string_view text) {
  std::string part;
  for (const char c : text) {
    if (part.size() >= 40) break;
    if (std::isalnum(static_cast<unsigned char>(c)))
      part += c;
    else if (!part.empty() && part.back() != '_')
      part += '_';
  }
  while (!part.empty() && part.back() == '_') part.pop_back();
  return part;
}

// A case's name: its number, and what tells the case apart where that is a
// text or a number: its `name`, or the text or number the case is
// (Case2_NaturalB, Case3_minus9, Case4_x). The number keeps names that differ
// only in their other characters apart.
struct CaseName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    const std::string number = "Case" + std::to_string(info.index);
    if constexpr (requires { std::string_view(info.param.name); }) {
      const std::string part = NamePart(info.param.name);
      return part.empty() ? number : number + "_" + part;
    } else if constexpr (std::is_convertible_v<const P&, std::string_view>) {
      const std::string part = NamePart(std::string_view(info.param));
      return part.empty() ? number : number + "_" + part;
    } else if constexpr (std::is_integral_v<P>) {
      return number + (info.param < 0 ? "_minus" : "_") +
             std::to_string(info.param < 0 ? -static_cast<long long>(info.param)
                                           : static_cast<long long>(info.param));
    } else {
      return number;
    }
  }
};

}  // namespace testsupport
