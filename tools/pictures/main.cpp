// Draws RK40Win's own pictures: the about box's greeting "ABOUT.JPG", the
// machine "MACHINE.JPG", the start menu's "START.JPG", the maintenance
// dialog's "SENSOR.BMP" and the program icon in four sizes.
//
//   pictures <resources folder>
//
// writes <resources>/pictures/ABOUT.JPG, MACHINE.JPG, START.JPG and SENSOR.BMP and
// <resources>/icons/RK40Win-<n>.png, then reads them back and checks their
// sizes. The output is committed; the build copies the pictures into the
// program folder and embeds the icon, and never runs this program.
//
// The pictures are made at the size the about box shows them (the greeting
// fills the panel inside its frame, the machine its framed box), so nothing
// is stretched. The greeting keeps its top left, where the box writes the
// product's names and version, and its bottom line, where the notice goes,
// plain.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Where the about box puts the pictures: its panel is 500 x 278 with a
// one-pixel frame, the machine's box 188 x 150 with a one-pixel frame.
constexpr QSize kGreetingSize(498, 276);
constexpr QSize kMachineSize(186, 148);
// The start menu's window and the maintenance dialog's sensor picture.
constexpr QSize kStartSize(506, 353);
constexpr QSize kSensorSize(260, 220);
constexpr int kIconSizes[] = {16, 32, 48, 256};

const QColor kTubeWhite(250, 250, 244);
const QColor kTubeShade(206, 208, 200);
const QColor kInk(24, 24, 24);
const QColor kBlue(30, 84, 150);

[[noreturn]] void Fail(const QString& what) {
    std::fprintf(stderr, "pictures: %s\n", qPrintable(what));
    std::exit(1);
}

QFont Font(const QString& family, int pixels, bool bold = false) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// A marking tube lying across the picture: a light cylinder with the marks
// printed on it, one per pole, and thin cut lines between the poles.
void DrawTube(QPainter& p, const QRectF& body, const QStringList& marks) {
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0.0, kTubeShade);
    shade.setColorAt(0.3, kTubeWhite);
    shade.setColorAt(0.6, kTubeWhite);
    shade.setColorAt(1.0, kTubeShade.darker(110));
    p.setPen(QPen(kTubeShade.darker(130), 1));
    p.setBrush(shade);
    const qreal round = body.height() / 2;
    p.drawRoundedRect(body, round / 2, round);

    const qreal pole = body.width() / marks.size();
    p.setFont(Font(QStringLiteral("DejaVu Sans"), int(body.height() * 0.55), true));
    for (int k = 0; k < marks.size(); ++k) {
        const QRectF cell(body.left() + k * pole, body.top(), pole, body.height());
        p.setPen(kInk);
        p.drawText(cell, Qt::AlignCenter, marks[k]);
        if (k > 0) {
            p.setPen(QPen(kTubeShade.darker(140), 1, Qt::DashLine));
            p.drawLine(QPointF(cell.left(), cell.top() + 2), QPointF(cell.left(), cell.bottom() - 2));
        }
    }
}

QImage Greeting() {
    QImage image(kGreetingSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, kGreetingSize.height());
    sky.setColorAt(0.0, Qt::white);
    sky.setColorAt(0.55, QColor(236, 243, 251));
    sky.setColorAt(1.0, QColor(214, 228, 244));
    p.fillRect(image.rect(), sky);

    // A band under the names and the version.
    p.fillRect(QRectF(62, 103, 220, 3), kBlue);
    p.fillRect(QRectF(62, 107, 150, 1), kBlue.lighter(160));

    // Tubes, a nameplate and a label strip, as the program prints them,
    // above the place where the splash shows its wait text.
    DrawTube(
        p, QRectF(18, 116, 262, 22),
        {QStringLiteral("R1-01"), QStringLiteral("R1-02"), QStringLiteral("R1-03"), QStringLiteral("R1-04")});
    DrawTube(p, QRectF(40, 143, 226, 18),
             {QStringLiteral("TB1"), QStringLiteral("TB2"), QStringLiteral("TB3"), QStringLiteral("TB4"),
              QStringLiteral("TB5")});

    // A nameplate strip: small white plates on a carrier.
    const QRectF carrier(18, 166, 262, 28);
    p.setPen(QPen(QColor(150, 160, 172), 1));
    p.setBrush(QColor(226, 232, 238));
    p.drawRect(carrier);
    p.setFont(Font(QStringLiteral("IPAGothic"), 13));
    const QString plates[] = {QStringLiteral("主回路"), QStringLiteral("制御"), QStringLiteral("電源"),
                              QStringLiteral("非常停止")};
    const qreal plateWidth = (carrier.width() - 10) / 4;
    for (int k = 0; k < 4; ++k) {
        const QRectF plate(carrier.left() + 2 + k * (plateWidth + 2), carrier.top() + 4, plateWidth,
                           carrier.height() - 8);
        p.setPen(QPen(QColor(120, 120, 120), 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(plate, 2, 2);
        p.setPen(kInk);
        p.drawText(plate, Qt::AlignCenter, plates[k]);
    }

    // A thin line above the notice.
    p.fillRect(QRectF(16, 238, kGreetingSize.width() - 32, 1), QColor(170, 188, 210));
    p.end();
    return image;
}

QImage Machine() {
    QImage image(kMachineSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient wall(0, 0, 0, kMachineSize.height());
    wall.setColorAt(0.0, QColor(250, 251, 253));
    wall.setColorAt(1.0, QColor(220, 226, 234));
    p.fillRect(image.rect(), wall);

    // Shadow on the table.
    QRadialGradient shadow(QPointF(100, 126), 80);
    shadow.setColorAt(0.0, QColor(0, 0, 0, 70));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(100, 126), 80, 10);

    // The body: a front face and the top seen from above.
    const QRectF front(36, 58, 132, 64);
    QPainterPath top;
    top.moveTo(front.left(), front.top());
    top.lineTo(front.left() + 14, front.top() - 22);
    top.lineTo(front.right() + 6, front.top() - 22);
    top.lineTo(front.right(), front.top());
    top.closeSubpath();
    QLinearGradient lid(0, front.top() - 22, 0, front.top());
    lid.setColorAt(0.0, QColor(232, 234, 236));
    lid.setColorAt(1.0, QColor(196, 200, 206));
    p.setPen(QPen(QColor(110, 116, 124), 1));
    p.setBrush(lid);
    p.drawPath(top);
    QPainterPath side;
    side.moveTo(front.right(), front.top());
    side.lineTo(front.right() + 6, front.top() - 22);
    side.lineTo(front.right() + 6, front.bottom() - 20);
    side.lineTo(front.right(), front.bottom());
    side.closeSubpath();
    p.setBrush(QColor(150, 156, 164));
    p.drawPath(side);
    QLinearGradient face(0, front.top(), 0, front.bottom());
    face.setColorAt(0.0, QColor(214, 218, 224));
    face.setColorAt(1.0, QColor(170, 176, 184));
    p.setBrush(face);
    p.drawRoundedRect(front, 3, 3);

    // The display, the keys and the name.
    const QRectF display(front.left() + 50, front.top() + 10, 70, 22);
    p.setBrush(QColor(26, 46, 34));
    p.setPen(QPen(QColor(60, 66, 72), 1));
    p.drawRect(display);
    p.setPen(QColor(140, 238, 120));
    p.setFont(Font(QStringLiteral("DejaVu Sans Mono"), 10, true));
    p.drawText(display, Qt::AlignCenter, QStringLiteral("READY"));
    const QColor keys[] = {QColor(40, 160, 70), QColor(230, 170, 30), QColor(200, 50, 40)};
    for (int k = 0; k < 3; ++k) {
        p.setPen(QPen(QColor(70, 70, 70), 1));
        p.setBrush(keys[k]);
        p.drawEllipse(QPointF(display.left() + 10 + k * 25, front.top() + 46), 5, 5);
    }
    p.setPen(kBlue);
    p.setFont(Font(QStringLiteral("DejaVu Sans"), 11, true));
    p.drawText(QRectF(front.left() + 6, front.top() + 10, 40, 14), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("RK-40"));

    // The tube leaves the printer on the left, marked.
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(40, 40, 44));
    p.drawRect(QRectF(front.left() - 2, front.top() + 30, 6, 16));
    DrawTube(p, QRectF(-12, front.top() + 32, front.left() + 12, 12),
             {QStringLiteral("A1"), QStringLiteral("A2")});
    p.end();
    return image;
}

// The icon: a blue tile with a marked tube across it; the smallest size
// keeps only the tube and its cut.
QImage Icon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal s = size;
    QLinearGradient tile(0, 0, 0, s);
    tile.setColorAt(0.0, kBlue.lighter(135));
    tile.setColorAt(1.0, kBlue.darker(120));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(0, 0, s, s).adjusted(s / 32, s / 32, -s / 32, -s / 32), s / 6, s / 6);

    const QRectF tube(s * 0.08, s * 0.30, s * 0.84, s * 0.40);
    QLinearGradient shade(tube.topLeft(), tube.bottomLeft());
    shade.setColorAt(0.0, kTubeShade);
    shade.setColorAt(0.35, kTubeWhite);
    shade.setColorAt(0.65, kTubeWhite);
    shade.setColorAt(1.0, kTubeShade);
    p.setBrush(shade);
    p.drawRoundedRect(tube, tube.height() / 4, tube.height() / 2);
    p.setPen(QPen(kInk, std::max(1.0, s / 48)));
    p.drawLine(QPointF(s / 2, tube.top() + s / 32), QPointF(s / 2, tube.bottom() - s / 32));
    if (size >= 32) {
        p.setPen(kInk);
        p.setFont(Font(QStringLiteral("DejaVu Sans"), int(tube.height() * 0.72), true));
        p.drawText(QRectF(tube.left(), tube.top(), tube.width() / 2, tube.height()), Qt::AlignCenter,
                   QStringLiteral("R"));
        p.drawText(QRectF(s / 2, tube.top(), tube.width() / 2, tube.height()), Qt::AlignCenter,
                   QStringLiteral("K"));
    } else {
        p.fillRect(QRectF(tube.left() + s * 0.14, tube.center().y() - 1, s * 0.2, 2), kInk);
        p.fillRect(QRectF(s / 2 + s * 0.12, tube.center().y() - 1, s * 0.2, 2), kInk);
    }
    p.end();
    return image;
}

// The start menu's picture (506 x 353, the whole window): a light sky with
// the speech bubble at the top left, the mascot ピコ助 below it — a marking
// tube with a face, arms and a cap — and a strip of printed tubes along
// the bottom. The right side, where the buttons and the file list stand,
// stays plain.
QImage StartPicture() {
    QImage image(kStartSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, kStartSize.height());
    sky.setColorAt(0.0, QColor(214, 234, 250));
    sky.setColorAt(1.0, QColor(246, 250, 255));
    p.fillRect(image.rect(), sky);

    // The speech bubble behind the speech label (16, 18, 164 x 58).
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(10, 12, 176, 70), 18, 18);
    QPainterPath tail;
    tail.moveTo(70, 80);
    tail.lineTo(92, 80);
    tail.lineTo(84, 104);
    tail.closeSubpath();
    bubble = bubble.united(tail);
    p.setPen(QPen(QColor(120, 150, 190), 2));
    p.setBrush(Qt::white);
    p.drawPath(bubble);

    // ピコ助: a standing tube with a face.
    const QRectF body(46, 118, 106, 178);
    QLinearGradient shade(body.topLeft(), body.topRight());
    shade.setColorAt(0.0, kTubeShade);
    shade.setColorAt(0.4, kTubeWhite);
    shade.setColorAt(1.0, kTubeShade);
    p.setPen(QPen(kInk, 2));
    p.setBrush(shade);
    p.drawRoundedRect(body, 40, 40);
    p.setBrush(kBlue);
    p.drawChord(QRectF(50, 104, 98, 50), 0, 180 * 16); // the cap
    p.drawRect(QRectF(40, 127, 118, 6));
    p.setBrush(kInk);
    p.drawEllipse(QPointF(80, 168), 6, 8);
    p.drawEllipse(QPointF(118, 168), 6, 8);
    p.setBrush(QColor(250, 170, 170));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(66, 188), 8, 5);
    p.drawEllipse(QPointF(132, 188), 8, 5);
    p.setPen(QPen(kInk, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(86, 176, 26, 18), 200 * 16, 140 * 16); // the smile
    p.drawLine(QPointF(48, 210), QPointF(26, 240));         // arms
    p.drawLine(QPointF(150, 210), QPointF(172, 186));
    p.drawLine(QPointF(78, 296), QPointF(74, 318)); // feet
    p.drawLine(QPointF(120, 296), QPointF(124, 318));
    p.setPen(kInk);
    p.setFont(Font(QStringLiteral("IPAGothic"), 18, true));
    p.drawText(QRectF(46, 226, 106, 40), Qt::AlignCenter, QStringLiteral("RK-40"));

    // Printed tubes along the bottom.
    DrawTube(p, QRectF(-10, 330, 200, 16),
             {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    p.end();
    return image;
}

// The maintenance dialog's sensor picture (260 x 220): the printer's work
// path from the side, with the places of the sensors the fields beside it
// name, numbered in field order.
QImage SensorPicture() {
    QImage image(kSensorSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor frame(120, 124, 134);
    // The housing.
    p.setPen(QPen(frame, 2));
    p.setBrush(QColor(232, 234, 238));
    p.drawRoundedRect(QRectF(8, 40, 244, 130), 10, 10);
    // The work: a tube entering at the left, leaving at the right.
    DrawTube(p, QRectF(0, 120, 260, 16), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // The ribbon cassette and the head above the work.
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(60, 64, 72));
    p.drawEllipse(QPointF(92, 78), 20, 20);
    p.drawEllipse(QPointF(168, 78), 20, 20);
    p.setBrush(QColor(200, 90, 60));
    p.drawRect(QRectF(118, 96, 24, 22)); // the head
    // The winder at the right, the grid sensor below the work.
    p.setBrush(QColor(90, 120, 170));
    p.drawEllipse(QPointF(226, 92), 14, 14);
    p.setBrush(QColor(240, 200, 60));
    p.drawRect(QRectF(56, 140, 18, 12));
    // Numbered markers: 1 head, 2 ribbon, 3 work, 4 grid sensor, 5 grid
    // label detection, 6 winder, 7 work jam.
    const struct {
        QPointF at;
        int n;
    } marks[] = {{{130, 30}, 1},  {{92, 30}, 2},  {{24, 104}, 3}, {{64, 176}, 4},
                 {{100, 176}, 5}, {{226, 56}, 6}, {{196, 176}, 7}};
    p.setFont(Font(QStringLiteral("DejaVu Sans"), 12, true));
    for (const auto& m : marks) {
        p.setPen(QPen(QColor(200, 40, 40), 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(m.at, 10, 10);
        p.setPen(QColor(200, 40, 40));
        p.drawText(QRectF(m.at.x() - 10, m.at.y() - 10, 20, 20), Qt::AlignCenter, QString::number(m.n));
    }
    // The four buttons on the front panel.
    p.setPen(QPen(kInk, 1));
    for (int k = 0; k < 4; ++k) {
        p.setBrush(QColor(180, 184, 192));
        p.drawRoundedRect(QRectF(20 + k * 30, 196, 22, 14), 3, 3);
        p.setPen(kInk);
        p.drawText(QRectF(20 + k * 30, 196, 22, 14), Qt::AlignCenter, QString::number(k + 1));
    }
    p.end();
    return image;
}

void Save(const QImage& image, const QString& path, const char* format, int quality = -1) {
    if (!image.save(path, format, quality)) Fail(QStringLiteral("cannot write %1").arg(path));
    QImageReader back(path);
    const QImage read = back.read();
    if (read.isNull() || read.size() != image.size()) Fail(QStringLiteral("%1 does not read back").arg(path));
    std::printf("%s %dx%d\n", qPrintable(path), read.width(), read.height());
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) Fail(QStringLiteral("usage: pictures <resources folder>"));
    const QDir resources(QString::fromLocal8Bit(argv[1]));
    for (const char* sub : {"pictures", "icons"})
        if (!resources.mkpath(QString::fromLatin1(sub))) Fail(QStringLiteral("cannot make %1").arg(sub));
    Save(Greeting(), resources.filePath(QStringLiteral("pictures/ABOUT.JPG")), "JPG", 92);
    Save(Machine(), resources.filePath(QStringLiteral("pictures/MACHINE.JPG")), "JPG", 92);
    Save(StartPicture(), resources.filePath(QStringLiteral("pictures/START.JPG")), "JPG", 92);
    Save(SensorPicture(), resources.filePath(QStringLiteral("pictures/SENSOR.BMP")), "BMP");
    for (const int size : kIconSizes)
        Save(Icon(size), resources.filePath(QStringLiteral("icons/RK40Win-%1.png").arg(size)), "PNG");
    return 0;
}
