#include "tasks/oem/replies.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// Identification texts go to the window, the session log and the registry, all of which take UTF-8.
TEST(OemReplies, IdentificationTextsAreValidUtf8WhateverTheUnitSends) {
    const std::pair<const char*, const char*> cases[] = {
        {"574630", "WF0"}, {"41E942", "A\xC3\xA9" "B"}, {"FF", "\xC3\xBF"}, {"4", ""}, {"", ""},
    };
    for (const auto& [digits, text] : cases) {
        SCOPED_TRACE(digits);
        const std::string shown = OEM_DigitsAsText(digits);
        EXPECT_EQ(shown, text);
        EXPECT_EQ(QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())).toUtf8().toStdString(), shown);
    }
}

} // namespace
