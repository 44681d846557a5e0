// A time the service sent, as the page shows it. The service checks every time it keeps, but a
// page must not stop working over one it cannot read: that shows as no time at all.
export function timeLabel(format, value) {
  const time = typeof value === 'string' ? new Date(value) : null;
  return time && !Number.isNaN(time.getTime()) ? format.format(time) : '';
}
