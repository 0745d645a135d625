#pragma once

// The large maps the export benchmarks write (one root; 10 main branches of 100 sub-branches
// of `leaves` leaves each) and the resident size they add, read from /proc.

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"

#include <QByteArray>
#include <QFile>

#include <memory>

namespace LargeExportMap {

// A line of /proc/self/status in megabytes ("VmHWM:" the peak, "VmRSS:" the current size).
inline double residentMegabytes(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Starts the peak afresh at the current size, so that each run reports its own.
inline void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

inline std::shared_ptr<IXDocumentNode> buildMap(int leaves, bool decorated, std::shared_ptr<IXBranchNode>* rootOut)
{
    auto document = std::make_shared<IXDocumentNode>();
    auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("Large map"));
    document->addRootBranch(root);
    int number = 0;
    const auto decorate = [&](IXBranchNode& branch) {
        ++number;
        branch.setTitle(QStringLiteral("Branch number %1").arg(number));
        if (!decorated) return;
        if (number % 10 == 0) branch.addTextnote()->setTextString(QStringLiteral("Note of branch %1.").arg(number));
        if (number % 20 == 0) branch.addComment()->setTitle(QStringLiteral("Comment %1").arg(number));
    };
    for (int m = 0; m < 10; ++m) {
        auto main = std::make_shared<IXBranchNode>();
        root->insertBranch(main, -1);
        decorate(*main);
        for (int s = 0; s < 100; ++s) {
            auto sub = std::make_shared<IXBranchNode>();
            main->insertBranch(sub, -1);
            decorate(*sub);
            for (int l = 0; l < leaves; ++l) {
                auto leaf = std::make_shared<IXBranchNode>();
                sub->insertBranch(leaf, -1);
                decorate(*leaf);
            }
        }
    }
    *rootOut = root;
    return document;
}

}  // namespace LargeExportMap
