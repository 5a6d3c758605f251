// What the print system says of a queue and of a job sent to it. Qt's CUPS
// engine sends a job when painting ends and keeps the answer to itself, so
// the program asks the print system before and after.
#include <cups/cups.h>

#include <QStringList>
#include <algorithm>

#include "parts.h"

namespace {

// The queue's own name: Qt adds "/instance" for saved option sets.
QByteArray queue_name(const QString& printer) { return printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit(); }

QString last_error() {
    QString keyword = QString::fromUtf8(ippErrorString(cupsLastError()));
    QString text = QString::fromUtf8(cupsLastErrorString());
    if (text.isEmpty() || text == keyword) return keyword;
    return keyword + QStringLiteral(": ") + text;
}

}  // namespace

CupsQueue cups_queue(const QString& printer) {
    CupsQueue queue;
    const QByteArray name = queue_name(printer);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-is-accepting-jobs", "printer-state", "printer-state-message",
                                         "printer-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
    ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    const ipp_status_t status = cupsLastError();
    if (!answer || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        queue.state = status == IPP_STATUS_ERROR_NOT_FOUND ? CupsQueue::MISSING : CupsQueue::UNREACHABLE;
        queue.why = last_error();
        ippDelete(answer);
        return queue;
    }
    ipp_attribute_t* accepting = ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    ipp_attribute_t* state = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM);
    ipp_attribute_t* message = ippFindAttribute(answer, "printer-state-message", IPP_TAG_TEXT);
    ipp_attribute_t* reasons = ippFindAttribute(answer, "printer-state-reasons", IPP_TAG_KEYWORD);
    if (accepting && !ippGetBoolean(accepting, 0))
        queue.state = CupsQueue::REFUSES;
    else if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
        queue.state = CupsQueue::STOPPED;
    // Its reasons, as the print system words them.
    QStringList why;
    for (int i = 0; reasons && i < ippGetCount(reasons); ++i)
        if (QString r = QString::fromUtf8(ippGetString(reasons, i, nullptr)); r != QLatin1String("none")) why << r;
    if (message)
        if (QString m = QString::fromUtf8(ippGetString(message, 0, nullptr)).trimmed();
            !m.isEmpty() && !why.contains(m, Qt::CaseInsensitive))
            why << m;
    queue.why = why.join(QStringLiteral(": "));
    ippDelete(answer);
    return queue;
}

#if XVT_QT_GAP_CUPS_JOB_UNTOLD
int cups_newest_job(const QString& printer) {
    cups_job_t* jobs = nullptr;
    int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue_name(printer).constData(), 1, CUPS_WHICHJOBS_ALL);
    if (count < 0) return -1;
    int newest = 0;
    for (int i = 0; i < count; ++i) newest = std::max(newest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return newest;
}

CupsSent cups_job_sent(const QString& printer, int before) {
    CupsSent sent;
    // The sending's answer first: asking anything else replaces it.
    const bool refused = cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE;
    const QString why = last_error();
    const int newest = cups_newest_job(printer);
    sent.taken = !refused && before >= 0 && newest > before;
    if (!sent.taken) sent.why = refused ? why : (newest < 0 ? last_error() : QStringLiteral("no job in the queue"));
    return sent;
}
#endif  // XVT_QT_GAP_CUPS_JOB_UNTOLD
