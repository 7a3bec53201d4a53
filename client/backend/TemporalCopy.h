#pragma once

#include <QString>

#include <functional>

// The folder the chosen files pass through while they are uploaded: "temporal" in the work
// folder (beside the program unless the settings name another), with a trailing separator.
QString temporalFolder();

// A copy of a file the user chose, made in the temporal folder under the name the service
// files it by, so that the user's own file keeps its name and place. The copy is removed
// when this goes out of scope, unless kept. Failures throw std::runtime_error with a text
// for the user.
class TemporalCopy {
public:
    // Under the first of nameFor(0), nameFor(1), ... nameFor(attempts - 1) that no file in the
    // temporal folder has yet: a file already there is never replaced.
    TemporalCopy(const QString& chosen, const std::function<QString(int attempt)>& nameFor, int attempts);
    // Under exactly that name, replacing a copy an earlier upload left there.
    TemporalCopy(const QString& chosen, const QString& name);
    ~TemporalCopy();
    TemporalCopy(const TemporalCopy&) = delete;
    TemporalCopy& operator=(const TemporalCopy&) = delete;

    const QString& path() const { return path_; }
    void keep() { keep_ = true; }

private:
    QString path_;
    bool keep_ = false;
};
