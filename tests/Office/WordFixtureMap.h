/*
 * Builds one fixed document in memory, so that export tests can look for known titles, notes and
 * links. makeMapIn writes the attached photo to disk and hands its path to makeMap, which
 * assembles the tree with branch, attach and png. Apart from that photo the file targets are just
 * text: nothing here creates the paths under /srv.
 */
#pragma once

// A map with every kind of object the Word export writes: four levels below the root,
// notes (one with a picture), branch and floating pictures, comments, connections (one to a
// branch that is not exported), each kind of attachment, an attached picture that cannot be
// read, and titles with characters XML and fields escape.

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "Platform/Text/PLAttributedString.h"
#include "Platform/Text/PLTextAttachment.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <memory>

namespace WordFixture {

inline QByteArray png(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes straight into bytes, so the encoded PNG is there as soon as save returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Without a parent the branch stays unattached, which is how the root is made before the document
// takes it.
inline std::shared_ptr<IXBranchNode> branch(const QString& title, const std::shared_ptr<IXBranchNode>& parent = nullptr)
{
    auto made = std::make_shared<IXBranchNode>();
    made->setTitle(title);
    if (parent) parent->insertBranch(made, -1);
    return made;
}

// Adds the link to its owner and also returns it, so a caller can set more on it, as the "Button"
// link does.
inline std::shared_ptr<IXReferenceNode> attach(const std::shared_ptr<IXBranchNode>& owner, int subtype,
                                               const QString& target, const QString& title)
{
    auto link = std::make_shared<IXReferenceNode>();
    link->setSubtype(subtype);
    link->setTitle(title);
    link->setTargetRef(target);
    owner->addReference(link);
    return link;
}

// The map; attachedPicturePath names a readable PNG for the one attached picture that works.
inline std::shared_ptr<IXDocumentNode> makeMap(const QString& attachedPicturePath)
{
    auto document = std::make_shared<IXDocumentNode>();
    document->setUserName(QStringLiteral("Fixture Author"));
    // Holds markup characters, a quote and a tab, so the title tests escaping in element text, in
    // attributes and in field codes.
    auto root = branch(QStringLiteral("Plan <&\"\tall"));
    document->addRootBranch(root);

    auto a = branch(QStringLiteral("Alpha & \"quoted\""), root);
    a->addPicture()->addPictureData(png(40, 20, Qt::blue), QStringLiteral("alpha.png"));
    a->addComment()->setTitle(QStringLiteral("Remark <on> alpha"));
    auto note = a->addTextnote();
    // The note is put together from three pieces, words, picture, words, so an exporter has to
    // carry on with text after the picture.
    PLAttributedString text(QStringLiteral("A note with a picture: "));
    text.append(
        PLAttributedString::fromAttachment(PLTextAttachment::make(QStringLiteral("dot.png"), png(12, 8, Qt::green))));
    text.append(QStringLiteral(" and words after it."), {});
    note->setText(text);
    // A second note on the same branch covers the case of several notes in a row.
    auto plainNote = a->addTextnote();
    plainNote->setText(PLAttributedString(QStringLiteral("Second note, plain.")));

    // With the root "Plan" on top, the chain Alpha, Alpha one, Alpha one a, Alpha one a i gives
    // the four levels.
    auto a1 = branch(QStringLiteral("Alpha one"), a);
    auto a1a = branch(QStringLiteral("Alpha one a"), a1);
    branch(QStringLiteral("Alpha one a i"), a1a);

    auto b = branch(QStringLiteral("Beta"), root);
    auto b1 = branch(QStringLiteral("Beta one"), b);
    auto hidden = branch(QStringLiteral("Hidden"), root);
    // The flag is set on this branch only. Its child carries none, so leaving the child out has to
    // follow from its parent.
    hidden->setIncludeInExport(false);
    branch(QStringLiteral("Under hidden"), hidden);

    auto toBeta = a->addConnection();
    toBeta->setTitle(QStringLiteral("leads to"));
    // This end is exported, while the connection from Beta below ends at the hidden branch and has
    // nothing in the output to point to.
    toBeta->setTargetNode(b1);
    // The offsets mix signs and halves, so a lost minus or a rounded value would show.
    toBeta->style()->setValue(IXStyle::ConnectionOffset1, PLPoint {-3.5f, 2.5f});
    toBeta->style()->setValue(IXStyle::ConnectionOffset2, PLPoint {10.5f, -20.5f});
    auto toHidden = b->addConnection();
    toHidden->setTitle(QStringLiteral("to the hidden"));
    toHidden->setTargetNode(hidden);

    // The address has a space, quotes, an ampersand and a ready-made "%20". Escaping it a second
    // time would turn that into "%2520".
    attach(a, IXReferenceNode::SubtypeWeb, QStringLiteral("http://example.org/a b?x=\"1\"&y=%20"),
           QStringLiteral("Site"));
    attach(a, IXReferenceNode::SubtypeMail, QStringLiteral("mailto:someone@example.org"), QStringLiteral("Mail"));
    attach(a, IXReferenceNode::SubtypeText, QStringLiteral("file:/srv/plans/plan.txt"), QStringLiteral("Plan"));
    attach(a, IXReferenceNode::SubtypeFile, QStringLiteral("file:/srv/plans/sheet.ods"), QStringLiteral("Sheet"));
    attach(a, IXReferenceNode::SubtypeFolder, QStringLiteral("file:/srv/plans"), QStringLiteral("Folder"));
    attach(b, IXReferenceNode::SubtypeVideo, QStringLiteral("file:/srv/media/clip.mov"), QStringLiteral("Clip"));
    attach(b, IXReferenceNode::SubtypeSound, QStringLiteral("file:/srv/media/tune.mp3"), QStringLiteral("Tune"));
    attach(b, IXReferenceNode::SubtypeFlash, QStringLiteral("file:/srv/media/anim.swf"), QStringLiteral("Anim"));
    // The path is absolute, so the target reads like "file:/some/folder/photo.png".
    attach(b, IXReferenceNode::SubtypePicture, QStringLiteral("file:") + attachedPicturePath, QStringLiteral("Photo"));
    attach(b1, IXReferenceNode::SubtypePicture, QStringLiteral("file:/nonexistent/missing.png"),
           QStringLiteral("Missing"));
    attach(b1, IXReferenceNode::SubtypeWeb, QStringLiteral("http://example.org/button"), QStringLiteral("Button"))
        ->setHtmlShowAsButton(true);

    auto floatingPicture = std::make_shared<IXPictureNode>();
    // Floating objects belong to the document, not to a branch. Their floating target is what ties
    // them to one, here the picture to "Alpha one" and the comment to "Beta one".
    document->addPicture(floatingPicture);
    floatingPicture->addPictureData(png(30, 30, Qt::red), QStringLiteral("floating.png"));
    floatingPicture->setFloatingTargetNode(a1);
    auto floatingComment = std::make_shared<IXCommentNode>();
    document->addComment(floatingComment);
    floatingComment->setTitle(QStringLiteral("Floating words"));
    floatingComment->setFloatingTargetNode(b1);
    return document;
}

// The map with its attached picture written into the folder as "photo.png".
inline std::shared_ptr<IXDocumentNode> makeMapIn(const QString& folder)
{
    const QString photo = folder + QStringLiteral("/photo.png");
    QFile file(photo);
    // If the file cannot be opened, the map is still built, but its photo is then as unreadable as
    // the "Missing" one. The photo is taller than wide, unlike the 40 by 20 picture on Alpha.
    if (file.open(QIODevice::WriteOnly)) file.write(png(50, 80, Qt::magenta));
    // Closed before the map is made, so the whole picture is on disk before anything can read it.
    file.close();
    return makeMap(photo);
}

}  // namespace WordFixture
