#pragma once

#include <QImage>
#include <QString>

// The poster of a movie: its first frame as a picture, read by the system's frame reader
// (ffmpegthumbnailer) in a process of its own, so that a damaged movie cannot take the program
// down. Every export that shows a movie by its poster reads it here. Main thread or any other.
class PLMoviePoster {
public:
    // The frame reader may take this long before the movie counts as one without a poster.
    static constexpr int TimeoutMilliseconds = 20'000;

    // The first frame at the movie's own size; a null picture when there is no reader, no
    // file, or no frame in it.
    static QImage posterFrame(const QString& moviePath);
};
