// A route table: each route is a path pattern, where ":name" stands for one path segment, and
// a handler for each method it accepts.
import { HttpError } from './http-response.mjs';

export function createRouter(routes) {
  const compiled = routes.map((route) => ({ ...route, matcher: compilePattern(route.path) }));
  return function findHandler(method, pathname) {
    for (const route of compiled) {
      const params = route.matcher(pathname);
      if (!params) continue;
      const handler = route.methods[method];
      if (handler) return { handler, params };
      const allowed = Object.keys(route.methods).join(', ');
      throw new HttpError(405, `${method} is not allowed here.`, { Allow: allowed });
    }
    return null;
  };
}

function compilePattern(pattern) {
  const names = [];
  const source = pattern
    .split('/')
    .map((segment) => {
      if (!segment.startsWith(':')) return segment.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
      names.push(segment.slice(1));
      return '([^/]+)';
    })
    .join('/');
  const expression = new RegExp(`^${source}$`);
  return (pathname) => {
    const match = expression.exec(pathname);
    if (!match) return null;
    return Object.fromEntries(names.map((name, index) => [name, match[index + 1]]));
  };
}
