#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

struct _xmlDoc;
struct _xmlNode;

// A fragment of HTML read by libxml2's HTML parser (recovering, no network, no messages): the
// body of "<!DOCTYPE html><html><body>" + text + "</body></html>". Scripts, event-handler
// attributes and script or data targets are dropped on reading, so what it writes back is
// inert. Its pictures can be read, changed and removed; the body is written back through the
// HTML serialiser (empty elements as "<p></p>", never "<p/>"). Move-only; owns its tree.
class PLHTMLFragment {
public:
    explicit PLHTMLFragment(const QString& html);
    ~PLHTMLFragment();
    PLHTMLFragment(PLHTMLFragment&& other) noexcept;
    PLHTMLFragment& operator=(PLHTMLFragment&& other) noexcept;
    PLHTMLFragment(const PLHTMLFragment&) = delete;
    PLHTMLFragment& operator=(const PLHTMLFragment&) = delete;

    // Whether the parse gave a body.
    bool isValid() const { return m_body != nullptr; }

    // The "img" elements in document order, counting removed ones (their attributes read null).
    qsizetype imageCount() const { return qsizetype(m_images.size()); }
    // A null text when the attribute (or the picture) is absent.
    QString imageAttribute(qsizetype index, QByteArrayView name) const;
    void setImageAttribute(qsizetype index, QByteArrayView name, const QString& value);
    void removeImage(qsizetype index);

    // The "a" elements' targets in document order; removing one leaves the text of the link.
    qsizetype linkCount() const { return qsizetype(m_links.size()); }
    QString linkTarget(qsizetype index) const;
    void removeLinkTarget(qsizetype index);

    // The body as an element of that name and its contents, UTF-8; empty without a body.
    QByteArray html(QByteArrayView elementName) const;

    // Whether a link target runs code or carries its own data (javascript:, vbscript:, data:,
    // ignoring case, blanks and control characters as browsers do).
    static bool isScriptTarget(const QString& target);

private:
    void sanitize();

    _xmlDoc* m_doc = nullptr;
    _xmlNode* m_body = nullptr;
    std::vector<_xmlNode*> m_images;
    std::vector<_xmlNode*> m_links;
};
