/*
 * Checks that a localised string holds a key and optional arguments rather than finished text, so
 * each conversion looks the text up again in the language current at that moment. The lookup tests
 * write a template and table through the fixture, set the language and compare texts. The callback
 * list tests need no table: they change the list from inside its own callbacks and compare the
 * recorded calls.
 */
#include "ManagerFixture.h"

#include "game/localisation/CallbackList.h"
#include "game/localisation/LocalizedString.h"

#include <vector>

using Kestrune::Internationalization::CallbackList;
using Kestrune::Internationalization::LocalizedString;

using LocalizedStringTest = ManagerFixture;

TEST_F(LocalizedStringTest, ConvertsToTheTextOfTheCurrentLanguageAtEveryUse)
{
    WriteTemplateAndTable("Key\ten\tde\n"
                          "Lines\tOne\\nTwo\tEins\\nZwei\n"
                          "Count\t{0} of {1}\t{0} von {1}");
    world.SetLanguage("en");
    const LocalizedString lines("Lines");
    EXPECT_EQ(lines.ToString(), "One\nTwo");
    const std::string converted = lines;
    EXPECT_EQ(converted, "One\nTwo");

    const LocalizedString count = LocalizedString("Count").WithArguments({3, 5});
    EXPECT_EQ(count.Key(), "Count");
    EXPECT_EQ(count.ToString(), "3 of 5");

    // Both objects were built under English and are const, so the German results below must come
    // from a fresh lookup at conversion.
    Manager().SetSavedLanguage("de");
    EXPECT_EQ(lines.ToString(), "Eins\nZwei");
    EXPECT_EQ(count.ToString(), "3 von 5");
}

TEST_F(LocalizedStringTest, WithArgumentsLeavesTheOriginalAPlainLookup)
{
    WriteTemplateAndTable("Key\ten\nCount\t{0} of {1}");
    world.SetLanguage("en");
    const LocalizedString plain("Count");
    const LocalizedString withArguments = plain.WithArguments({1, 2});
    EXPECT_FALSE(plain.Arguments().has_value());
    EXPECT_EQ(plain.ToString(), "{0} of {1}");
    EXPECT_EQ(withArguments.ToString(), "1 of 2");
    EXPECT_EQ(LocalizedString("Nowhere").ToString(), "###en###Nowhere###");
}

TEST(CallbackList, RaisesInOrderAndToleratesChangesWhileRaising)
{
    CallbackList list;
    std::vector<int> calls;
    CallbackList::Id second = -1;
    const CallbackList::Id first = list.Add([&] {
        calls.push_back(1);
        list.Remove(second);                       // removed before its turn: skipped
        list.Add([&] { calls.push_back(4); });     // added during the raise: waits for the next
    });
    // The first callback captures this variable by reference, so it must hold the real id before
    // Raise runs; at -1 the removal would hit nothing and 2 would be recorded.
    second = list.Add([&] { calls.push_back(2); });
    const CallbackList::Id self = list.Add([&] {
        calls.push_back(3);
    });
    EXPECT_EQ(list.Add(nullptr), -1);
    list.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));

    list.Remove(first);
    list.Remove(self);
    list.Remove(-1);
    list.Remove(12345);
    calls.clear();
    list.Raise();
    // The first callback was removed before this raise, so nothing new is added and the one left
    // over records 4 once.
    EXPECT_EQ(calls, (std::vector<int>{4}));
    EXPECT_EQ(list.Size(), 1u);
}

TEST(CallbackList, ACallbackMayRemoveItself)
{
    CallbackList list;
    int calls = 0;
    CallbackList::Id id = -1;
    id = list.Add([&] {
        ++calls;
        list.Remove(id);
    });
    list.Raise();
    list.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(list.Empty());
}
