/*
 * Supplies neutral answers for the optional requests, so a source overrides just the features it
 * supports.
 */
#include "DocumentWindow/Templates/IXGridImageViewDataSource.h"

#include <QByteArray>

IXGridImageViewDataSource::~IXGridImageViewDataSource() = default;

QMenu* IXGridImageViewDataSource::menuForIndex(IXGridImageView*, int)
{
    return nullptr;
}

QStringList IXGridImageViewDataSource::dragTypesForIndexes(IXGridImageView*, const QList<int>&)
{
    return {};
}

// The grid asks only for types listed by dragTypesForIndexes(), so a source that lists types must
// override this too.
QByteArray IXGridImageViewDataSource::provideDataForType(IXGridImageView*, const QString&)
{
    return {};
}

Qt::DropAction IXGridImageViewDataSource::validateDrop(IXGridImageView*, const QMimeData*, int)
{
    return Qt::IgnoreAction;
}

bool IXGridImageViewDataSource::acceptDrop(IXGridImageView*, const QMimeData*, int)
{
    return false;
}
