using System;
using System.Collections;

namespace Corvane.CaddisTools.Shared.UnmanagedWrappers
{
    internal abstract class ChildEnumerator : IEnumerator, IDisposable
    {
        private readonly NativeHandle m_iter;
        private bool m_priorToFirstMoveNext = true;

        protected ChildEnumerator(NativeHandle cursor)
        {
            m_iter = cursor;
        }

        // The cursor starts on the first child, so this gives it even before the first MoveNext.
        public object Current
        {
            get
            {
                NativeHandle child;
                NativeText name;
                NativeMethods.ravelin_cursor_current(m_iter, out child, out name).Check();
                return child.IsInvalid ? null : new ManagedMetaObject(child, name.ToString());
            }
        }

        public bool MoveNext()
        {
            bool valid;
            NativeMethods.ravelin_cursor_move(m_iter, !m_priorToFirstMoveNext, out valid).Check();
            m_priorToFirstMoveNext = false;
            return valid;
        }

        // An enumerator cannot be rewound, and callers count on this not to throw.
        public void Reset()
        {
        }

        public void __dtor() => m_iter.Dispose();

        public void Dispose() => __dtor();
    }

    internal sealed class CollectionEnumerator : ChildEnumerator
    {
        internal CollectionEnumerator(NativeHandle cursor) : base(cursor)
        {
        }
    }

    internal sealed class StructureEnumerator : ChildEnumerator
    {
        internal StructureEnumerator(NativeHandle cursor) : base(cursor)
        {
        }
    }
}
