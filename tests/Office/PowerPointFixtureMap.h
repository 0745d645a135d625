#pragma once

// The Word fixture map with what a presentation adds: a connection back up the tree, one to a
// branch of another root (outside the export), speaker notes on the root and a second
// floating comment.

#include "WordFixtureMap.h"

namespace PowerPointFixture {

inline std::shared_ptr<IXDocumentNode> makeMap(const QString& attachedPicturePath)
{
    const auto document = WordFixture::makeMap(attachedPicturePath);
    const auto root = std::static_pointer_cast<IXBranchNode>(document->rootBranches().first());
    const auto alpha = root->branches()[0];
    const auto betaOne = root->branches()[1]->branches()[0];
    auto back = betaOne->addConnection();
    back->setTitle(QStringLiteral("back to alpha"));
    back->setTargetNode(alpha);
    auto other = WordFixture::branch(QStringLiteral("Elsewhere"));
    document->addRootBranch(other);
    auto outside = alpha->addConnection();
    outside->setTitle(QStringLiteral("to elsewhere"));
    outside->setTargetNode(other);
    root->addComment()->setTitle(QStringLiteral("Speaker notes of the plan"));
    auto second = std::make_shared<IXCommentNode>();
    document->addComment(second);
    second->setTitle(QStringLiteral("More floating words"));
    second->setFloatingTargetNode(betaOne);
    return document;
}

// The titles of the branches that get slides, in slide order.
inline QStringList exportedTitles()
{
    return {QStringLiteral("Plan <&\"\tall"), QStringLiteral("Alpha & \"quoted\""), QStringLiteral("Alpha one"),
            QStringLiteral("Alpha one a"),    QStringLiteral("Alpha one a i"),      QStringLiteral("Beta"),
            QStringLiteral("Beta one")};
}

}  // namespace PowerPointFixture
