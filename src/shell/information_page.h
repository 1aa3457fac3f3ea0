// SPDX-License-Identifier: GPL-2.0-or-later
// The information page shown on the text screen at start-up.
#pragma once
#include <array>
#include <string_view>

namespace shell {

extern const std::array<std::string_view, 25> kInformationPage;

// Shows the page, takes a key, shows rows 5 and 6 again in colour 13 and takes
// a second key: D (either case) opens the main document.
void ShowInformationPage();

}  // namespace shell
