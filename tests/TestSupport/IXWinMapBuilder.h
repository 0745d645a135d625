#pragma once

// Windows project maps for tests, fuzz seeds and benchmarks, built on IXWinStreamBuilder from
// the object model's labels and property names: nodes with their views in one container
// cell, the document node and the document object. Objects refer to one another by GUID, so
// they are written in any order; ids are running numbers (IXWinStreamBuilder::numberedGuid).

#include "IXWinStreamBuilder.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class IXWinMapBuilder {
public:
    using Props = std::function<void(IXWinStreamBuilder&)>;

    IXWinStreamBuilder stream;

    QByteArray reserve() { return IXWinStreamBuilder::numberedGuid(m_next++); }
    // An object of the label with the properties; under the id given, else a fresh one.
    QByteArray object(const QByteArray& label, const Props& props = {}, QByteArray id = {})
    {
        if (id.isEmpty()) id = reserve();
        stream.object(label, id);
        if (props) props(stream);
        return id;
    }
    // One container cell holding the views (each through an item object).
    QByteArray cell(const QList<QByteArray>& views)
    {
        QList<QByteArray> items;
        for (const QByteArray& view : views)
            items.append(object("CItemObject", [&](IXWinStreamBuilder& s) { s.reference("ContainedObject", view); }));
        return object("CContainerItem", [&](IXWinStreamBuilder& s) { s.references("ObjectListBin", items); });
    }
    QByteArray textView(const QString& text, const Props& more = {})
    {
        return object("CTextView", [&](IXWinStreamBuilder& s) {
            s.text("Text", text);
            if (more) more(s);
        });
    }
    // A node ("CNode"): its title view first in its cell (with more properties of its own),
    // then the other views, its sub-nodes and more properties.
    QByteArray node(const QString& title, const QList<QByteArray>& subs = {}, const Props& more = {},
                    const QList<QByteArray>& views = {}, QByteArray id = {}, const Props& titleMore = {})
    {
        const QByteArray container = cell(QList<QByteArray> {textView(title, titleMore)} + views);
        return object(
            "CNode",
            [&](IXWinStreamBuilder& s) {
                s.references("ObjectListBin", {container});
                s.references("SubnodesBin", subs);
                if (more) more(s);
            },
            id);
    }
    // The document node (root nodes as its sub-nodes) and the map's document object.
    QByteArray document(const QList<QByteArray>& roots, const Props& documentNode = {},
                        const Props& documentObject = {}, const QByteArray& nodeLabel = "CDocumentNode",
                        const QByteArray& documentLabel = "CMindMapDoc")
    {
        const QByteArray node = object(nodeLabel, [&](IXWinStreamBuilder& s) {
            s.references("SubnodesBin", roots);
            if (documentNode) documentNode(s);
        });
        object(documentLabel, [&](IXWinStreamBuilder& s) {
            s.reference("DocumentNode", node);
            if (documentObject) documentObject(s);
        });
        return node;
    }
    QByteArray bytes() const { return stream.stream(); }

private:
    quint32 m_next = 1;
};
