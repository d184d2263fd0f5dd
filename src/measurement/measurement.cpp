#include "measurement/measurement.h"

#include "base/column.h"
#include "base/numeric.h"

namespace kanwand {

Measurement readMeasurement(LineReader& f, std::int32_t maxChannels) {
  Measurement m;
  m.channels = truncToInt32(dataz(f));
  if (m.channels > maxChannels) {
    for (std::int32_t i = 0; i < m.channels && !f.finished(); ++i) f.readLine();
  } else if (m.channels > 0) {
    makeColumn(m.counts, static_cast<std::size_t>(m.channels));
    // Once the input has ended every further count is 0, as assigned.
    for (std::size_t i = 0; i < m.counts.size() && !f.finished(); ++i) m.counts[i] = dataz(f);
  }
  for (float& number : m.numbers) number = dataz(f);
  for (std::string& text : m.texts) text = datas(f);
  return m;
}

}  // namespace kanwand
