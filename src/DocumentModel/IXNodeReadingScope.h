#pragma once

class IXDocumentNode;

// Marks, while it lives, the document whose element this thread is reading. Such a document
// is new: nobody observes it but the nodes being read, and they listen only to their own
// comment and picture. Its nodes therefore send no notice of joining it or of their depth
// meanwhile (a map read by the hundred thousand sent two per branch that nobody heard); what
// observers registered afterwards hear is unchanged.
class IXNodeReadingScope {
public:
    explicit IXNodeReadingScope(const IXDocumentNode* document) : m_outer(t_document) { t_document = document; }
    ~IXNodeReadingScope() { t_document = m_outer; }
    IXNodeReadingScope(const IXNodeReadingScope&) = delete;
    IXNodeReadingScope& operator=(const IXNodeReadingScope&) = delete;

    // Whether this thread is reading the document's element.
    static bool isReading(const IXDocumentNode* document) { return document && document == t_document; }

private:
    static inline thread_local const IXDocumentNode* t_document = nullptr;
    const IXDocumentNode* m_outer;
};
