// Print setup's folder field completes folder names without the event
// thread ever waiting on a disk: a thread of the field's own lists the
// folder typed so far, by name and type alone, and the list comes back as
// a message. Qt's own completer reads the file system on the event thread,
// and reads files too, to choose their icons: one that never ends a read
// (/proc/kmsg) or a network folder that does not answer froze the program.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QStringListModel>
#include <algorithm>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "parts.h"

namespace {

// Enough to choose from; /proc holds thousands.
constexpr int MOST_FOLDERS = 500;

struct Listing {
    QString typed;   // the part of the field it completes: up to its last '/'
    QString folder;  // where that is
    bool hidden = false;  // the name typed after it starts with '.'
    int number = 0;
};

// What the field and its thread share. The thread holds it as long as it
// runs, which may be long after the field has gone.
struct Shared {
    std::mutex lock;
    std::condition_variable wake;
    Listing asked;
    bool pending = false;
    QObject* answer_to = nullptr;  // null once the field has gone
};

QStringList folders_in(const Listing& l) {
    QStringList found;
    const QByteArray path = QFile::encodeName(l.folder);
    // Listing a folder reads no file in it: /proc's and /sys's are as safe
    // to list as any.
    const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return found;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return found;
    }
    while (const dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.' && (!l.hidden || !strcmp(e->d_name, ".") || !strcmp(e->d_name, ".."))) continue;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            folder = fstatat(fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder) found.push_back(l.typed + QFile::decodeName(e->d_name) + QLatin1Char('/'));
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    if (found.size() > MOST_FOLDERS) found.resize(MOST_FOLDERS);
    return found;
}

void list_folders(std::shared_ptr<Shared> shared);

class FolderCompleter final : public QCompleter {
public:
    explicit FolderCompleter(QLineEdit* field) : QCompleter(field), field_(field), shared_(std::make_shared<Shared>()) {
        shared_->answer_to = this;
        model_ = new QStringListModel(this);
        setModel(model_);
        setCompletionMode(QCompleter::PopupCompletion);
        setCaseSensitivity(Qt::CaseSensitive);
        setModelSorting(QCompleter::CaseSensitivelySortedModel);
        connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { ask(text); });
    }

    ~FolderCompleter() override {
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->answer_to = nullptr;
        shared_->wake.notify_all();
    }

    // The folders of the listing `number`, from the thread.
    void answered(int number, const QStringList& folders) {
        if (number != asked_) return;
        answered_ = number;
        model_->setStringList(folders);
        if (field_ && field_->hasFocus() && field_->text().startsWith(listed_.typed)) {
            setCompletionPrefix(field_->text());
            complete();
        }
    }

    // Until the last listing asked for has come; false when it has not
    // after five seconds.
    bool settle() {
        QElapsedTimer waited;
        waited.start();
        while (answered_ != asked_) {
            if (waited.elapsed() > 5000) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        QCoreApplication::processEvents();
        return true;
    }

private:
    // The folder the text names so far, as Print setup reads it: "~" for
    // the home, and a relative one from the home.
    void ask(const QString& text) {
        const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) return;
        Listing l;
        l.typed = text.left(slash + 1);
        l.hidden = text.mid(slash + 1).startsWith(QLatin1Char('.'));
        QString folder = l.typed;
        if (folder == QLatin1String("~/") || folder.startsWith(QLatin1String("~/")))
            folder = QDir::homePath() + folder.mid(1);
        else if (QDir::isRelativePath(folder))
            folder = QDir::homePath() + QLatin1Char('/') + folder;
        l.folder = folder;
        if (l.typed == listed_.typed && l.hidden == listed_.hidden) return;
        l.number = ++asked_;
        listed_ = l;
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->asked = l;
        shared_->pending = true;
        if (!started_) {
            started_ = true;
            // Never joined: a folder that does not answer keeps it, and
            // not the program, waiting.
            std::thread(list_folders, shared_).detach();
        }
        shared_->wake.notify_all();
    }

    QPointer<QLineEdit> field_;
    QStringListModel* model_;
    std::shared_ptr<Shared> shared_;
    Listing listed_;
    int asked_ = 0, answered_ = 0;
    bool started_ = false;
};

void list_folders(std::shared_ptr<Shared> shared) {
    std::unique_lock<std::mutex> hold(shared->lock);
    for (;;) {
        shared->wake.wait(hold, [&] { return shared->pending || !shared->answer_to; });
        if (!shared->answer_to) return;
        const Listing l = shared->asked;
        shared->pending = false;
        hold.unlock();
        const QStringList folders = folders_in(l);
        hold.lock();
        // Under the lock: the completer cannot go while the answer is posted.
        if (auto* to = static_cast<FolderCompleter*>(shared->answer_to))
            QMetaObject::invokeMethod(
                to, [to, number = l.number, folders] { to->answered(number, folders); }, Qt::QueuedConnection);
    }
}

}  // namespace

void complete_folders(QLineEdit* field) {
    if (field) field->setCompleter(new FolderCompleter(field));
}

bool folders_completed(QLineEdit* field) {
    auto* c = field ? dynamic_cast<FolderCompleter*>(field->completer()) : nullptr;
    return !c || c->settle();
}
