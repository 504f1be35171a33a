#pragma once
// How long the exchange with the instrument waits for what, in program ms: one home, so that a
// change to the exchange's patience is made in one place.
#include <cstdint>

namespace ExchangeTimes {

// A list step or sweep point waits for its reading this long beyond its measuring time; the
// measurement pages ask again after this long beyond theirs.
constexpr std::uint64_t RunReadingPatienceMs = 10000;
constexpr std::uint64_t PollReadingPatienceMs = 2000;
// Any other reply (a read-back, an identification) is given up this long after it was due.
constexpr std::uint64_t OtherReplyPatienceMs = 2000;
// A wanted reply this long past its due time is probed for: a query whose reply cannot be
// mistaken goes out behind it, so that a lost reply shows as soon as the probe's answer comes.
constexpr std::uint64_t ProbeAfterMs = 500;
// A query of known answer sent to make the order of the replies known again is given up after
// this long, twice as long after each one in a row that got no answer, at most MarkerPatienceMaxMs.
constexpr std::uint64_t MarkerPatienceMs = 2000;
constexpr std::uint64_t MarkerPatienceMaxMs = 16000;
// A marker given up is still told apart from a later one for this long after it was sent: its
// late answer is then not taken for the later one's, which would put what came between them
// in the wrong place.
constexpr std::uint64_t MarkerAnswerKeptMs = 30000;
// A line whose characters stopped coming this long ago is no longer on its way.
constexpr std::uint64_t LineOnItsWayMs = 1000;
// A reply delay below this is the instrument's own pace, not a slow link's.
constexpr std::uint64_t SlowLinkMs = 100;
// The connection waits this long for the instrument's identification (1200 Bd / other rates).
constexpr std::uint64_t IdentifyPatienceLongMs = 5000;
constexpr std::uint64_t IdentifyPatienceMs = 3000;
// A run ended meanwhile waits at most this long for its last reading before the next run starts.
constexpr std::uint64_t EndedRunReadingMs = 1500;
// Polling ticks without a complete reply after which the reply counts towards the notice.
constexpr int LostReplyTicks = 5;
// Nothing but unusable readings for this long, and the status bar names them.
constexpr std::uint64_t UnusableRepliesNoticeMs = 3000;
// How often a wait for a reply looks at the port.
constexpr unsigned OwedReplyLookMs = 10;

} // namespace ExchangeTimes
