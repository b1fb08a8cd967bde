/*
 * Checks that the console message box prints its title and prompt to the given stream, then reads
 * lines from the supplied reader until one is understood, as the "?" then "j" case shows. When the
 * reader yields nothing, the box ends with a fixed answer for the style. For styles with more than
 * an OK button, it also says that no input was possible.
 */
#include "platform/ui/ConsoleUserInterface.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <deque>

using namespace platform::ui;

namespace {

struct ConsoleCase {
    int style;
    std::deque<QString> typed;  // empty: no one can type
    int answer;
};

class ConsoleAnswers : public ::testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleAnswers, AskOnTheTerminalOrTakeTheDefaultButton)
{
    ConsoleCase c = GetParam();
    QString output;
    QTextStream out(&output);
    // Decided before any line is popped, so the check below still knows whether typing was
    // possible after the lambda has used up every line.
    const bool canType = !c.typed.empty();
    // The reader gives lines from the front of the case's deque. It returns nullopt once they run
    // out, which stands for a terminal nobody types on.
    ConsoleUserInterface console(out, [&]() -> std::optional<QString> {
        if (!canType || c.typed.empty())
            return std::nullopt;
        QString line = c.typed.front();
        c.typed.pop_front();
        return line;
    });

    EXPECT_EQ(console.msgBox("Wilt u default data importeren?", c.style, "Bevestigen import default data"), c.answer);
    EXPECT_TRUE(output.startsWith("Bevestigen import default data: Wilt u default data importeren?")) << output.toStdString();
    // An OK-only style offers nothing to choose, so the note about missing input is required only
    // for the other styles.
    if (!canType && (c.style & style::kButtonMask) != style::kOkOnly) {
        EXPECT_TRUE(output.contains("geen invoer mogelijk")) << "an answer nobody gave is said";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleAnswers,
                         ::testing::Values(ConsoleCase{36, {}, answer::kYes}, ConsoleCase{36, {"nee"}, answer::kNo},
                                           ConsoleCase{36, {"?", "j"}, answer::kYes},
                                           ConsoleCase{3, {"a"}, answer::kCancel}, ConsoleCase{0, {}, answer::kOk},
                                           ConsoleCase{48, {}, answer::kOk}));

}  // namespace
