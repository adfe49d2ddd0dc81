#include "app/dialogs/programicon.h"

#include "platform/picturefile.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>

#include <array>
#include <memory>

namespace rk {

namespace {

// Drawn for each size, so that the small ones stay sharp.
constexpr std::array<int, 4> kSizes = {16, 32, 48, 256};

QString SizeFile(int size) {
    return QStringLiteral(":/rk40win/icons/RK40Win-%1.png").arg(size);
}

// The program icon with its pictures read when a size is first asked for:
// the splash shows the 32-pixel picture at once, and without a desktop that
// asks for every size (X11 does, for each window it shows) the others are
// never read. A picture asked for at one of its own sizes is that picture,
// as the icon of all four gives it; anything else (another size, mode or
// scale, painting) is answered by the icon of all four, read then.
class ProgramIconEngine final : public QIconEngine {
public:
    ProgramIconEngine() : state_(std::make_shared<State>()) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const int k = OwnSize(size, mode, state);
        if (k < 0) return Full().pixmap(size, 1.0, mode, state);
        return Picture(std::size_t(k));
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        if (scale == 1.0) return pixmap(size, mode, state);
        return Full().pixmap(QSize(qRound(size.width() / scale), qRound(size.height() / scale)), scale, mode,
                             state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Full().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (OwnSize(size, mode, state) >= 0) return size;
        return Full().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        if (state_->full) return state_->full->availableSizes(mode, state);
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off)
            for (const int size : kSizes)
                sizes.push_back(QSize(size, size));
        return sizes;
    }

    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
        Full().addPixmap(pixmap, mode, state);
        state_->extended = true;
    }

    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        Full().addFile(fileName, size, mode, state);
        state_->extended = true;
    }

    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("RK40WinIcon"); }
    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }

private:
    struct State {
        std::array<QPixmap, kSizes.size()> pictures;
        std::unique_ptr<QIcon> full;
        bool extended = false; // pictures were added: the full icon answers all
    };

    ProgramIconEngine(const ProgramIconEngine& other) : QIconEngine(other), state_(other.state_) {}

    // The index of the picture that answers `size` by itself, or -1.
    int OwnSize(const QSize& size, QIcon::Mode mode, QIcon::State state) const {
        if (state_->extended || mode != QIcon::Normal || state != QIcon::Off || size.width() != size.height())
            return -1;
        for (std::size_t k = 0; k < kSizes.size(); ++k)
            if (size.width() == kSizes[k]) return int(k);
        return -1;
    }

    // Picture k, read when first asked for.
    const QPixmap& Picture(std::size_t k) {
        QPixmap& picture = state_->pictures[k];
        if (picture.isNull()) picture = QPixmap::fromImage(ReadPicture(SizeFile(kSizes[k]), "png"));
        return picture;
    }

    // The icon of all four pictures, those not read yet read now: what the
    // program icon stands for.
    QIcon& Full() {
        if (!state_->full) {
            state_->full = std::make_unique<QIcon>();
            for (std::size_t k = 0; k < kSizes.size(); ++k)
                state_->full->addPixmap(Picture(k));
        }
        return *state_->full;
    }

    std::shared_ptr<State> state_;
};

} // namespace

QIcon RK40WinIcon() {
    return QIcon(new ProgramIconEngine);
}

} // namespace rk
