// The session's transcript as a file: the presenter page links here, and the answer is an
// attachment, which a browser saves (the desktop app through its save dialog).
import { HttpError } from './http-response.mjs';
import { exportFileName, TRANSCRIPT_FORMATS } from './transcript-formats.mjs';

export function exportRoutes(bus) {
  return [
    {
      path: '/api/captions/export',
      methods: { GET: ({ req, res }) => sendTranscript(res, bus.snapshot().lines, formatAsked(req.url)) },
    },
  ];
}

// The target is appended to an origin rather than resolved against it, as the request
// handler does, so that a target of "//name" stays a path.
function formatAsked(target) {
  const name = new URL(`http://127.0.0.1${target}`).searchParams.get('format');
  if (!Object.hasOwn(TRANSCRIPT_FORMATS, name)) {
    throw new HttpError(400, `"format" must be one of ${Object.keys(TRANSCRIPT_FORMATS).join(', ')}.`);
  }
  return name;
}

function sendTranscript(res, lines, extension) {
  const { contentType, render } = TRANSCRIPT_FORMATS[extension];
  const body = render(lines);
  res.writeHead(200, {
    'Content-Type': contentType,
    'Content-Length': Buffer.byteLength(body),
    'Content-Disposition': `attachment; filename="${exportFileName(lines, extension)}"`,
    'Cache-Control': 'no-store',
    'X-Content-Type-Options': 'nosniff',
  });
  res.end(body);
}
