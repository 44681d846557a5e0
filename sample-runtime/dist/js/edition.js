// The desktop app marks its main window's pages with a frozen record of its edition; a plain
// browser has none.
export function readEdition() {
  const record = window.__OV_DESKTOP_EDITION__;
  if (typeof record?.edition !== 'string' || typeof record?.version !== 'string') return null;
  return { edition: record.edition, version: record.version };
}

export function showEdition({ badge, label, detail }) {
  const edition = readEdition();
  if (!edition) return;
  badge.dataset.kind = 'desktop';
  label.textContent = 'Desktop edition';
  detail.textContent = `${edition.edition} ${edition.version}`;
}
