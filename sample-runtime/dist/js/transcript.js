// The presenter's transcript: every finished line of the session with its time.
import { timeLabel } from './time-label.js';

const timeFormat = new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit' });
// Following the newest line only while the presenter has not scrolled up to read.
const STICKY_PX = 48;

export function createTranscript({ list, empty, count }) {
  let lines = [];

  function updateSummary() {
    count.textContent = lines.length === 0 ? 'No lines yet' : lines.length === 1 ? '1 line' : `${lines.length} lines`;
    empty.hidden = lines.length > 0;
    list.hidden = lines.length === 0;
  }

  function keepingBottom(change) {
    const atBottom = list.scrollHeight - list.scrollTop - list.clientHeight < STICKY_PX;
    change();
    updateSummary();
    if (atBottom) list.scrollTop = list.scrollHeight;
  }

  updateSummary();
  return {
    lines: () => lines,
    showSnapshot(snapshot) {
      keepingBottom(() => {
        lines = snapshot.lines;
        list.replaceChildren(...lines.map(item));
      });
    },
    showLine(line) {
      keepingBottom(() => {
        lines.push(line);
        list.append(item(line));
      });
    },
  };
}

function item(line) {
  const entry = document.createElement('li');
  const time = document.createElement('time');
  time.textContent = timeLabel(timeFormat, line.at);
  if (time.textContent !== '') time.dateTime = line.at;
  const text = document.createElement('span');
  text.textContent = line.text;
  entry.append(time, text);
  return entry;
}
