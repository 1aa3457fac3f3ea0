// SPDX-License-Identifier: GPL-2.0-or-later
// Typed number answers of the editor's dialogs: what is a whole number.
#include "editor/number_answer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct AnswerCase {
  std::string text;
  std::optional<int> number;
};

class NumberAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(NumberAnswerTest, ReadsWholeDecimalNumbersOnly) {
  EXPECT_EQ(editor::ParseNumberAnswer(GetParam().text), GetParam().number)
      << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberAnswerTest,
    ::testing::Values(AnswerCase{"12", 12}, AnswerCase{"007", 7}, AnswerCase{"+5", 5},
                      AnswerCase{"-8", -8}, AnswerCase{" 3 ", 3}, AnswerCase{"999999", 999999},
                      AnswerCase{"", std::nullopt}, AnswerCase{"   ", std::nullopt},
                      AnswerCase{"+", std::nullopt}, AnswerCase{"-", std::nullopt},
                      AnswerCase{"3x", std::nullopt}, AnswerCase{"x3", std::nullopt},
                      AnswerCase{"1 2", std::nullopt}, AnswerCase{"--1", std::nullopt},
                      AnswerCase{"1-", std::nullopt}, AnswerCase{"1.5", std::nullopt},
                      AnswerCase{"99999999999999", std::nullopt}),
    [](const auto& info) { return "Text" + std::to_string(info.index); });

}  // namespace
