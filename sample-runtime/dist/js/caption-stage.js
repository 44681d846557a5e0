// Draws a caption stage: the last few finished lines, then the line being typed. Until the
// presenter starts the next line, the line just finished stays bright.
export function createStage(element, { pastLines, placeholder }) {
  let recent = [];
  let live = '';

  function render() {
    const rows = recent.map((line, index) => {
      const current = live === '' && index === recent.length - 1;
      return row(line.text, current ? 'stage__line' : 'stage__line stage__line--past');
    });
    if (live !== '') rows.push(row(live, 'stage__line stage__line--live'));
    if (rows.length === 0) rows.push(row(placeholder, 'stage__placeholder'));
    element.replaceChildren(...rows);
  }

  return {
    showSnapshot(snapshot) {
      recent = snapshot.lines.slice(-pastLines);
      live = snapshot.live;
      render();
    },
    showLive(text) {
      live = text;
      render();
    },
    showLine(line) {
      recent = [...recent, line].slice(-pastLines);
      live = '';
      render();
    },
  };
}

function row(text, className) {
  const paragraph = document.createElement('p');
  paragraph.className = className;
  paragraph.textContent = text;
  return paragraph;
}
