#pragma once

#include <QTextEdit>

// The text edit every editor of ours is built on. A desktop's clipboard that nobody holds, or
// whose holder does not answer in time, offers data of no format at all; Qt 6.4's paste (keys,
// Edit menu, middle button) reads that data's first format unchecked and crashes, so such data
// is not pasted. Everything else is a plain QTextEdit.
class UTTextEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit UTTextEdit(QWidget* parent = nullptr);

protected:
    void insertFromMimeData(const QMimeData* source) override;
};
