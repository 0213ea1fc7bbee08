// The visualizer section's form: its 25 rows in order, each control sending its own key.

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSignalBlocker>

#include "inspector/sections/visualizer_section.h"
#include "sources/typed_values.h"
#include "widgets/wrap_check_box.h"

namespace tandra {

QDoubleSpinBox* VisualizerSection::makeSpin(const QString& key, double minimum, double maximum,
                                            int decimals, double step, const QString& suffix,
                                            const QString& label) {
    auto* spin = new QDoubleSpinBox(this);
    spin->setRange(minimum, maximum);
    spin->setDecimals(decimals);
    spin->setSingleStep(step);
    spin->setSuffix(suffix);
    spin->setKeyboardTracking(false);
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this, key, label](double value) {
        setProp(key, typedFloat(value), label, QStringLiteral("visualizer-") + key);
    });
    spins_.insert(key, spin);
    return spin;
}

WrapCheckBox* VisualizerSection::makeCheck(const QString& key, const QString& text,
                                           const QString& tooltip, const QString& label) {
    auto* check = new WrapCheckBox(text, this);
    check->setToolTip(tooltip);
    connect(check, &QCheckBox::toggled, this,
            [this, key, label](bool on) { setProp(key, typedBool(on), label, {}); });
    checks_.insert(key, check);
    return check;
}

QComboBox* VisualizerSection::makeCombo(const QString& key, const QString& label, bool whole) {
    auto* box = new QComboBox(this);
    connect(box, &QComboBox::activated, this, [this, box, key, label, whole] {
        const QVariant data = box->currentData();
        setProp(key, whole ? typedInt(data.toInt()) : typedEnum(data.toString()), label, {});
    });
    combos_.insert(key, box);
    return box;
}

void VisualizerSection::buildForm() {
    QComboBox* shape = makeCombo("shape", tr("Visualizer shape"), false);
    shape->addItem(tr("Bars"), QStringLiteral("bars"));
    shape->addItem(tr("Stepped bars"), QStringLiteral("stepped"));
    shape->setItemData(1, tr("Bars built from little blocks, like a stereo's meter"),
                       Qt::ToolTipRole);
    shape->addItem(tr("Smooth curve"), QStringLiteral("curve"));
    shape->addItem(tr("Waveform"), QStringLiteral("waveform"));
    shape->setItemData(
        3, tr("The sound itself, as an oscilloscope draws it: a line that swings with every wave"),
        Qt::ToolTipRole);
    shape->addItem(tr("Bars in a circle"), QStringLiteral("radial"));
    shape->setItemData(4, tr("The bars stood around a ring, low notes first, going clockwise"),
                       Qt::ToolTipRole);
    form_->addRow(tr("Shape"), shape);

    const auto spinRow = [this](const QString& row, const QString& key, double minimum,
                                double maximum, int decimals, double step, const QString& suffix,
                                const QString& label, const QString& tooltip) {
        QDoubleSpinBox* spin = makeSpin(key, minimum, maximum, decimals, step, suffix, label);
        spin->setToolTip(tooltip);
        form_->addRow(row, spin);
        return spin;
    };
    spinRow(tr("Bar width"), "bar_width", 1, 400, 0, 1, tr(" px"), tr("Bar width"),
            tr("How wide each bar is (for the curve: how far apart its points are)"));
    spinRow(tr("Space between"), "bar_gap", 0, 400, 0, 1, tr(" px"), tr("Bar gap"),
            tr("The space between bars (and between steps)"));
    spinRow(tr("Step height"), "step", 1, 400, 0, 1, tr(" px"), tr("Step height"),
            tr("How tall each block of a stepped bar is"));
    form_->addRow(makeCheck(
        "mirror", tr("Mirror above and below the middle"),
        tr("The bars stand on a line across the middle, rising above it and hanging below it "
           "alike"),
        tr("Visualizer mirror")));
    spinRow(tr("Line thickness"), "thickness", 1, 64, 0, 1, tr(" px"), tr("Line thickness"),
            tr("How thick the waveform's line is"));
    spinRow(tr("Shows"), "wave_ms", 5, 170, 0, 5, tr(" ms"), tr("Waveform length"),
            tr("How much of the sound it shows across its width: less shows each wave bigger, "
               "more shows the rhythm"));
    QDoubleSpinBox* middle = spinRow(
        tr("Middle"), "inner_radius", 0, 95, 0, 5, tr("%"), tr("Circle middle"),
        tr("How big the empty middle of the circle is, as a share of its size: the bars stand "
           "on its edge"));
    // The stored middle is a fraction of the size; the box shows percent.
    disconnect(middle, &QDoubleSpinBox::valueChanged, this, nullptr);
    connect(middle, &QDoubleSpinBox::valueChanged, this, [this](double percent) {
        setProp("inner_radius", typedFloat(percent / 100), tr("Circle middle"),
                QStringLiteral("visualizer-inner_radius"));
    });
    spinRow(tr("Starts at"), "rotation", -360, 360, 0, 15, tr("°"), tr("Circle start"),
            tr("Where the lowest note stands, in degrees clockwise from the top"));

    QComboBox* channels = makeCombo("channels", tr("Visualizer channels"), false);
    channels->addItem(tr("Both, mixed"), QStringLiteral("mono"));
    channels->addItem(tr("Left only"), QStringLiteral("left"));
    channels->addItem(tr("Right only"), QStringLiteral("right"));
    channels->addItem(tr("Left up, right down"), QStringLiteral("stereo"));
    channels->setItemData(3, tr("Left rises from the middle, right hangs below it"),
                          Qt::ToolTipRole);
    form_->addRow(tr("Channels"), channels);

    spinRow(tr("From"), "low_hz", 10, 20000, 0, 10, tr(" Hz"), tr("Lowest pitch"),
            tr("The lowest sound it shows, at the left edge"));
    spinRow(tr("To"), "high_hz", 20, 24000, 0, 100, tr(" Hz"), tr("Highest pitch"),
            tr("The highest sound it shows, at the right edge"));
    form_->addRow(makeCheck("log_freq", tr("Even room for every octave"),
                            tr("Spreads the bars by pitch, the way music sounds. Off, they're "
                               "spread evenly in Hz and the low end gets squeezed."),
                            tr("Visualizer spacing")));

    QComboBox* detail = makeCombo("fft_size", tr("Visualizer detail"), true);
    detail->setToolTip(
        tr("More detail tells low notes apart better; quicker follows the beat more closely"));
    detail->addItem(tr("Quickest (512)"), 512);
    detail->addItem(tr("Quick (1024)"), 1024);
    detail->addItem(tr("Balanced (2048)"), 2048);
    detail->addItem(tr("Detailed (4096)"), 4096);
    detail->addItem(tr("Most detailed (8192)"), 8192);
    form_->addRow(tr("Detail"), detail);

    QComboBox* window = makeCombo("window", tr("Visualizer window"), false);
    window->setToolTip(
        tr("How each slice of sound is smoothed before it's measured: smoother "
           "keeps neighboring bars from lighting up together"));
    window->addItem(tr("Hann (smooth)"), QStringLiteral("hann"));
    window->addItem(tr("Hamming"), QStringLiteral("hamming"));
    window->addItem(tr("Blackman (cleanest)"), QStringLiteral("blackman"));
    window->addItem(tr("Blackman-Harris"), QStringLiteral("blackman_harris"));
    window->addItem(tr("None (sharpest)"), QStringLiteral("none"));
    form_->addRow(tr("Smoothing window"), window);

    spinRow(tr("Quietest shown"), "floor_db", -120, -6, 0, 1, tr(" dB"), tr("Quietest shown"),
            tr("Anything quieter than this leaves the bars at rest"));
    spinRow(tr("Fall slowly"), "gravity", 0, 1, 2, 0.05, {}, tr("Bar fall"),
            tr("How slowly bars fall back after a sound: 0 drops at once, 1 floats down"));
    spinRow(tr("Rise softly"), "smoothing", 0, 0.95, 2, 0.05, {}, tr("Bar rise"),
            tr("How softly bars rise: 0 jumps right up with each sound"));
    spinRow(tr("Gradient reach"), "gradient_reach", 0.05, 10, 2, 0.05, {}, tr("Gradient reach"),
            tr("With a gradient fill: how far up the bars it takes to get to its last color (1 = "
               "the very top; more holds the first colors longer)"));
    form_->addRow(makeCheck("pulse", tr("Brighten with the beat"),
                            tr("The whole visualizer glows brighter with the loudest sound"),
                            tr("Visualizer pulse")));
    form_->addRow(makeCheck("hold", tr("Peak caps"),
                            tr("A thin line marks each bar's latest peak, then drifts down"),
                            tr("Visualizer peaks")));
    spinRow(tr("Caps wait"), "hold_ms", 0, 10000, 0, 50, tr(" ms"), tr("Peak hold"),
            tr("How long a cap waits before drifting down"));
    form_->addRow(makeCheck("hide_on_silence", tr("Hide while it's quiet"),
                            tr("Disappears when nothing's playing, and comes back with the sound"),
                            tr("Visualizer hides")));
    form_->addRow(makeCheck("normalize", tr("Make quiet sound big"),
                            tr("Turns quiet music up for the bars, and sets the volume slider "
                               "aside. Off, the bars follow the slider, as viewers hear it."),
                            tr("Visualizer level")));
    form_->addRow(makeCheck("reverse", tr("High notes first"),
                            tr("Turns the pitches around: high notes on the left (in a circle, at "
                               "the start)"),
                            tr("Visualizer direction")));
}

}  // namespace tandra
