/*
 * Splits written text into lines, and lines into commands at each ';', then enters every query in
 * the ledger as a reply owed. A line's settings are reported before its queries are entered, so
 * they make earlier readings unwanted but not those the same line asks for. The reading wait
 * supplies service times and is told when a polled run's readings fall due.
 */
#include "link/AskedLines.h"

#include "link/ReplyForm.h"

TAskedLines NoteAskedLines(TReplyLedger& Replies, TReadingWait& Wait, const AnsiString& Text,
                           TReplyLedger::TAsker Asker, std::uint64_t Now, const TAskedFacts& Facts)
{
    TAskedLines asked;
    size_t from = 0;
    while (from < Text.size()) {
        size_t end = Text.find('\n', from);
        // A last line without a newline still counts.
        if (end == AnsiString::npos)
            end = Text.size();
        const AnsiString line = Text.substr(from, end - from);
        from = end + 1;
        std::vector<AnsiString> queries;
        bool setting = false;
        size_t start = 0;
        for (;;) {
            const size_t semi = line.find(';', start);
            const AnsiString part =
                QueryName(line.substr(start, semi == AnsiString::npos ? AnsiString::npos : semi - start));
            // Any command without a '?' counts as a setting, a bare trigger included; empty parts
            // are skipped.
            if (!part.empty() && part.find('?') != AnsiString::npos)
                queries.push_back(part);
            else if (!part.empty())
                setting = true;
            if (semi == AnsiString::npos)
                break;
            start = semi + 1;
        }
        if (setting) {
            Replies.ReadingsNoLongerWanted();
            asked.ReadingsUnwanted = true;
        }
        // An instrument may answer what rides on a trigger's line only once it has measured.
        const bool onTrigger = IsTriggerLine(line);
        for (const AnsiString& q : queries) {
            const TReplyForm form = ReplyFormOf(q, Facts.Dcr);
            const bool reading = form.Kind == TReplyForm::Reading;
            const bool run = reading && Facts.RunPolled;
            const std::uint64_t service = reading ? Wait.ReadingServiceMs(Facts.RunPolled, Facts.MeasuringMs, Now)
                : onTrigger                       ? Facts.MeasuringMs
                                                  : 0;
            const auto id = Replies.Asked(q, form, Now, service, Asker);
            asked.Ids.push_back(id);
            // Needs the id from Asked, and leaves out readings asked by others.
            if (run && Asker == TReplyLedger::TAsker::Program)
                Wait.AskedBy(Replies.DueAt(id), Facts.MeasuringMs);
        }
    }
    return asked;
}
