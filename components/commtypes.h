#pragma once
// Line settings and event sets of the serial port component.
#include <cstdint>
#include <initializer_list>

namespace rk {

enum TCommByteSize { cbs4, cbs5, cbs6, cbs7, cbs8 };
enum TCommParity { cpNone, cpOdd, cpEven, cpMark, cpSpace };
enum TCommStopBits { csb1, csb15, csb2 };
enum TCommFlowControl { cfXonXoff, cfDtrDsr, cfRtsCts };
enum TCommEvent {
    evRxChar,
    evRxFlag,
    evTxEmpty,
    evCts,
    evDsr,
    evRlsd,
    evBreak,
    evErr,
    evRing,
    evPerr,
    evRx80full,
    evEvent1,
    evEvent2
};

// A set of enumerators, as the component's published set properties are.
template <typename E> class CommSet {
public:
    constexpr CommSet() = default;
    constexpr CommSet(std::initializer_list<E> items) {
        for (E e : items)
            bits_ |= Bit(e);
    }
    constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr CommSet& Include(E e) {
        bits_ |= Bit(e);
        return *this;
    }
    constexpr CommSet& Exclude(E e) {
        bits_ &= ~Bit(e);
        return *this;
    }
    friend constexpr bool operator==(CommSet, CommSet) = default;

private:
    static constexpr std::uint32_t Bit(E e) { return std::uint32_t{1} << unsigned(e); }
    std::uint32_t bits_ = 0;
};

using TCommFlow = CommSet<TCommFlowControl>;
using TCommEvents = CommSet<TCommEvent>;

// The port's event mask, with the values of the Windows event bits.
enum CommEventMask : std::uint32_t {
    EV_RXCHAR = 0x0001,
    EV_RXFLAG = 0x0002,
    EV_TXEMPTY = 0x0004,
    EV_CTS = 0x0008,
    EV_DSR = 0x0010,
    EV_RLSD = 0x0020,
    EV_BREAK = 0x0040,
    EV_ERR = 0x0080,
    EV_RING = 0x0100,
};

// The event mask for a set of requested events: received characters and an
// empty output queue always, plus what `events` adds.
std::uint32_t CommEventMaskFor(TCommEvents events);

// What SetDcb applies to the line.
struct CommLineSettings {
    std::uint32_t BaudRate = 9600;
    TCommByteSize ByteSize = cbs8;
    TCommParity Parity = cpNone;
    TCommStopBits StopBits = csb1;
    TCommFlow Flow{cfRtsCts};
};

} // namespace rk
