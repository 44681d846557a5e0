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

  // Whether the presenter is at the newest line, as they last scrolled: then the list follows
  // new lines, and stays at the newest when it gets shorter (a message below it grows).
  let following = true;
  list.addEventListener('scroll', () => {
    following = list.scrollHeight - list.scrollTop - list.clientHeight < STICKY_PX;
  });
  const followNewest = () => {
    if (following) list.scrollTop = list.scrollHeight;
  };
  new ResizeObserver(followNewest).observe(list);

  function keepingBottom(change) {
    change();
    updateSummary();
    followNewest();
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
