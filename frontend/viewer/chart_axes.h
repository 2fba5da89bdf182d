#pragma once

#include <qcustomplot.h>

#include <QLocale>
#include <QString>

namespace kivo::gui {

/// A label in the "0.00E+" format: 1.50E-5, 1.50E+3; magnitudes below 1e-10 read "0"
/// unless `zeroRule` is off (a log axis, which never shows zero).
QString ExponentLabelText(double value, const QLocale& locale = QLocale(), bool zeroRule = true);

/// A label in the "#,##0.###" format: grouped thousands, at most three decimals.
QString GroupedLabelText(double value, const QLocale& locale = QLocale());

/// Axis ticks labelled in the "0.00E+" format.
class ExponentTicker : public QCPAxisTicker {
  protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;
};

/// Logarithmic axis ticks labelled in the "0.00E+" format.
class ExponentLogTicker : public QCPAxisTickerLog {
  protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;
};

/// Axis ticks labelled in the "#,##0.###" format.
class GroupedTicker : public QCPAxisTicker {
  protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;
};

/// Whole-number ticks ("##0") whose step is never below 1.
class WholeNumberTicker : public QCPAxisTicker {
  protected:
    double getTickStep(const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;
};

/// Keeps the labels of `chart`'s value axis apart on a low chart: after every layout the axis
/// aims at as many ticks as its height holds, at most the usual five, and the chart is drawn
/// again when that number changed.
void KeepValueTicksApart(QCustomPlot& chart);

/// The title of a time axis in days, as the events table titles its t column.
QString TimeAxisTitle();

/// Calendar dates on an axis of t: a tick at t stands for the date-time serial
/// t + offset (days since 30 December 1899).
class CalendarTicker : public QCPAxisTickerDateTime {
  public:
    explicit CalendarTicker(double serialOffset);
    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks,
                  QVector<QString>* tickLabels) override;

  private:
    double serialOffset_;
};

}  // namespace kivo::gui
