#pragma once
// How long the exchange with the instrument waits for what, in program ms: one home, so that a
// change to the exchange's patience is made in one place.
#include <cstddef>
#include <cstdint>

namespace ExchangeTimes {

// The polling timer's tick at the fastest speed, and before a speed is set (slower speeds tick
// less often).
constexpr unsigned PollingTickMs = 100;
// A setting's read-back, and the identification, are asked at most this often; the status bar
// counts the tries against it.
constexpr int ConfirmTries = 5;

// A list step or sweep point asks again for a reading lost or spoilt while its asks are within
// this long beyond its measuring time.
constexpr std::uint64_t RunReadingPatienceMs = 10000;
// A wanted reply this long past its due time is probed for: a marker goes out behind it, so
// that a lost reply shows as soon as the marker's answer comes, and a late one as it comes.
constexpr std::uint64_t ProbeAfterMs = 500;
// Nothing at all came from the instrument for this long while replies are overdue: a marker
// goes out again, so that an instrument that answers again is read at once.
constexpr std::uint64_t SilenceMs = 500;
// The markers of a silence go a share of the silence so far apart, SilenceMs at least and
// SilentMarkerMs at most: an instrument that answers again after a short cut is found within a
// third of the cut, so a cable that goes in and out leaves most of each time in to the
// exchange, and the queue in front of the next setting stays small however long the silence.
constexpr std::uint64_t SilentMarkerShare = 4;
constexpr std::uint64_t SilentMarkerMs = 2000;
// Strays counted for a group, at most: the markers of a silence's first SilenceMs paces.
constexpr int QuickSilentMarkers = 3;
// The rest of a group's answers follow its first one at the link's pace, this much apart at most
// beyond the link's delay: what asks waits that long after each.
constexpr std::uint64_t StrayGapMs = 200;
// Nothing asked of the instrument for this long: it may have been switched off and on
// meanwhile, unseen, and is asked whether it holds the setup before the next reading. Well
// beyond the gaps the polling or a step leaves; no longer than switching an instrument off and
// on again and its start take.
constexpr std::uint64_t IdleMs = 5000;
// A list step or sweep point whose reading is owed is left unmeasured once nothing at all came
// for this long past its due time. Longer than the slowest instrument takes for a reading.
constexpr std::uint64_t StepSilenceMs = 60000;
// A line whose characters stopped coming this long ago is no longer on its way.
constexpr std::uint64_t LineOnItsWayMs = 1000;
// A line longer than any reply is no reply coming, however its characters keep coming.
constexpr size_t LongestReplyChars = 128;
// A wait of the window this long shows the hour-glass and says what it waits for.
constexpr std::uint64_t HeldNoticeMs = 500;
// Nothing at all came for this long during such a wait: the bar says the instrument does not
// answer. Longer than the link's usual delays, short enough for a pulled cable to show at once.
constexpr std::uint64_t NoAnswerNoticeMs = 3000;
// A reply delay below this is the instrument's own pace, not a slow link's; above it, a reply
// is waited for a share of the delay longer (at least SlowLinkSlackMs): readings that come up
// to 2.5 times as late as before are still on time, other replies up to 1.5 times (a read-back
// never answered holds the window no longer than that beyond the fixed waits).
constexpr std::uint64_t SlowLinkMs = 100;
constexpr std::uint64_t SlowLinkSlackMs = 300;
constexpr std::uint64_t ReadingSlackPercent = 150;
constexpr std::uint64_t OtherReplySlackPercent = 50;
// The connection waits this long for the instrument's identification (1200 Bd / other rates).
constexpr std::uint64_t IdentifyPatienceLongMs = 5000;
constexpr std::uint64_t IdentifyPatienceMs = 3000;
// The longest delays learned from a reply: a link slower than the connection accepts, or a
// reading later than the slowest instrument takes, shows a stall, not a pace to wait for.
constexpr std::uint64_t SlowestLinkMs = IdentifyPatienceLongMs;
constexpr std::uint64_t SlowestReadingMs = StepSilenceMs;
// A run ended meanwhile waits at most this long for its last reading before the next run starts.
constexpr std::uint64_t EndedRunReadingMs = 1500;
// Polling ticks without a complete reply after which the reply counts towards the notice.
constexpr int LostReplyTicks = 5;
// Nothing but unusable readings for this long, and the status bar names them.
constexpr std::uint64_t UnusableRepliesNoticeMs = 3000;
// How often a wait for a reply looks at the port.
constexpr unsigned OwedReplyLookMs = 10;

} // namespace ExchangeTimes
