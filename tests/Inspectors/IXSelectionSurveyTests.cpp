// The walk the inspectors share while they take a selection: it answers as each inspector's
// own walk would, only for its selection and only within its scope.
#include "IXInspectorFixtureMap.h"
#include "Inspectors/Inspectors/IXSelectionSurvey.h"

#include <gtest/gtest.h>

namespace {

QStringList titlesOf(const IXSelection::NodeList& nodes)
{
    QStringList titles;
    for (const auto& node : nodes) titles << node->title();
    return titles;
}

TEST(SelectionSurvey, AnswersAsTheSelectionWithinItsScopeOnly)
{
    InspectorFixtureMap map;
    map.a->setIcons({QStringLiteral("one")});
    map.root->setIcons({QStringLiteral("two")});
    // B alone is left out of exports and begins on a date.
    map.b->setIncludeInExport(false);
    map.b->setBeginDate(UTDateTime::fromYears(2020, 3, 1));
    const std::shared_ptr<IXStyleSheetNode> sheet = map.controller.m_layout->styleSheet();
    const struct {
        const char* name;
        IXSelection::NodeList nodes;
        qsizetype branches, roots;
        QStringList withIcons;
        // The first branch's export flag, whether another one's or its begin date differs.
        bool firstExports, differ;
    } cases[] = {
        {"everything, floating objects between branches",
         {map.root, map.floatingQ, map.a, map.commentN, map.linkBC, map.b, map.floatingP, map.c, map.commentM,
          map.linkAB},
         4, 1,
         {"Root", "A"},
         true, true},
        {"a branch listed twice, no root", {map.b, map.a, map.b}, 3, 0, {"A"}, false, true},
        {"one branch twice", {map.b, map.floatingP, map.b}, 2, 0, {}, false, false},
        {"floating objects alone", {map.floatingP, map.commentM}, 0, 0, {}, false, false},
        {"nothing", {}, 0, 0, {}, false, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const IXSelection selection(test.nodes);
        const IXSelection other(IXSelection::NodeList{map.c});
        EXPECT_EQ(IXSelectionSurvey::of(selection), nullptr);
        {
            const IXSelectionSurvey::Scope scope(selection, sheet);
            const IXSelectionSurvey* survey = IXSelectionSurvey::of(IXSelection(selection));
            ASSERT_NE(survey, nullptr);
            QStringList branches, selected;
            for (IXBranchNode* branch : survey->branches()) branches << branch->title();
            for (const auto& branch : selection.allBranches()) selected << branch->title();
            EXPECT_EQ(branches, selected);
            if (!branches.isEmpty()) {
                EXPECT_EQ(survey->firstIncludeInExport(), test.firstExports);
                EXPECT_EQ(survey->includeInExportDiffers(), test.differ);
                EXPECT_EQ(survey->dates().beginsDiffer, test.differ);
            }
            // The styles are read in the sheet the scope names only.
            EXPECT_NE(survey->stylesIn(sheet.get()), nullptr);
            EXPECT_EQ(survey->stylesIn(nullptr), nullptr);
            EXPECT_EQ(titlesOf(survey->pictures()), titlesOf(selection.allPictures()));
            EXPECT_EQ(titlesOf(survey->floatingComments()), titlesOf(selection.allFloatingComments()));
            EXPECT_EQ(titlesOf(survey->branchConnections()), titlesOf(selection.allBranchConnections()));
            EXPECT_EQ(survey->branchCount(), test.branches);
            EXPECT_EQ(survey->rootBranchCount(), test.roots);
            QStringList withIcons;
            for (IXBranchNode* branch : survey->branchesWithIcons()) withIcons << branch->title();
            EXPECT_EQ(withIcons, test.withIcons);
            // An equal list is another selection; a scope for another selection answers for
            // that one alone, and the outer survey is back after it.
            EXPECT_EQ(IXSelectionSurvey::of(IXSelection(test.nodes)), test.nodes.isEmpty() ? survey : nullptr);
            {
                const IXSelectionSurvey::Scope inner(other);
                EXPECT_EQ(IXSelectionSurvey::of(selection), nullptr);
                EXPECT_NE(IXSelectionSurvey::of(other), nullptr);
            }
            {
                const IXSelectionSurvey::Scope same(selection, sheet);
                EXPECT_EQ(IXSelectionSurvey::of(selection), survey);
            }
            {
                const IXSelectionSurvey::Scope sheetless(selection);
                const IXSelectionSurvey* inner = IXSelectionSurvey::of(selection);
                ASSERT_NE(inner, nullptr);
                EXPECT_NE(inner, survey);
                EXPECT_EQ(inner->stylesIn(sheet.get()), nullptr);
            }
            EXPECT_EQ(IXSelectionSurvey::of(selection), survey);
        }
        EXPECT_EQ(IXSelectionSurvey::of(selection), nullptr);
    }
}

}  // namespace
