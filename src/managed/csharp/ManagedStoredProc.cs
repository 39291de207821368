using System;
using System.Runtime.InteropServices;
using static Corvane.CaddisTools.Shared.UnmanagedWrappers.Errors;

namespace Corvane.CaddisTools.Shared.UnmanagedWrappers
{
    /// <summary>
    /// A stored procedure of the configured database: set its arguments, invoke it, read its outputs. Values stay set
    /// between calls, and are shared by all objects for one procedure.
    /// </summary>
    /// <remarks>
    /// A name finds the procedure or argument that the catalogue holds under it, or else the one that it holds under
    /// its upper case, in which every letter that Unicode gives an upper case of its own has it, whatever the culture
    /// ("café" finds CAFÉ; ß, the dotless ı and the long ſ stay as they are). The library applies that rule, as it
    /// does for C++ callers, so a name as the catalogue holds it ("ÿÿ") is always found. A failure of the database is an
    /// <see cref="ApplicationException"/>; an unknown argument, or one of another type, is a <see cref="SEHException"/>.
    /// </remarks>
    public sealed class ManagedStoredProc : IDisposable
    {
        private readonly NativeHandle m_unmanagedStoredProc;

        private ManagedStoredProc(string name, NativeHandle handle)
        {
            Name = name;
            m_unmanagedStoredProc = handle;
        }

        /// <summary>The procedure's name, as the catalogue holds it.</summary>
        public string Name { get; }

        /// <summary>Looks a procedure up, connecting on first use.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="name"/> is null.</exception>
        /// <exception cref="ApplicationException">
        /// The procedure is unknown, the catalogue describes it with no arguments (as it does one that has been dropped),
        /// it shares its name with a function, or the database fails.
        /// </exception>
        public static ManagedStoredProc GetStoredProc(string name)
        {
            NativeHandle proc;
            NativeMethods.ravelin_proc_find(AsGiven(name), out proc).Check();
            NativeText found;
            NativeMethods.ravelin_proc_name(proc, out found).Check();
            return new ManagedStoredProc(found.ToString(), proc);
        }

        /// <summary>
        /// Runs the procedure, and returns its second-to-last argument. Its last is a status, which above 0 is a
        /// failure. A call that fails is repeated up to twice, and what it did is committed before each repeat.
        /// Otherwise work is committed when the process ends.
        /// </summary>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="ApplicationException">
        /// The call fails, its status is above 0, a value is too large for its argument, or the procedure does not end
        /// with the INTEGER result and status, and so is not called.
        /// </exception>
        /// <exception cref="SEHException">An argument is of a type that the library cannot hold.</exception>
        public int Invoke()
        {
            int result;
            NativeMethods.ravelin_proc_invoke(m_unmanagedStoredProc, out result).Check();
            return result;
        }

        /// <summary>Sets a SMALLINT argument.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="name"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="SEHException">The argument is unknown or of another type.</exception>
        public void SetSmallInt(string name, short value) =>
            NativeMethods.ravelin_proc_set_short(m_unmanagedStoredProc, AsGiven(name), value).Check();

        /// <summary>Sets a BIGINT argument.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="name"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="SEHException">The argument is unknown or of another type.</exception>
        public void SetBigInt(string name, long value) =>
            NativeMethods.ravelin_proc_set_long(m_unmanagedStoredProc, AsGiven(name), value).Check();

        /// <summary>
        /// Sets a text argument in Windows-1252. It must be shorter than the declared length, or where the catalogue
        /// counts the length in characters, no longer than it.
        /// </summary>
        /// <exception cref="ArgumentNullException">An argument is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="ApplicationException">The text is too long.</exception>
        /// <exception cref="SEHException">The argument is unknown or not a text.</exception>
        public void SetCharacter(string name, string value) =>
            NativeMethods.ravelin_proc_set_ansi(m_unmanagedStoredProc, AsGiven(name), NotNull(value, nameof(value))).Check();

        /// <summary>Sets a text argument in the encoding of the setting "Stored Proc Conversion".</summary>
        /// <exception cref="ArgumentNullException">An argument is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="ApplicationException">
        /// The text is too long or cannot be converted, or the setting is missing.
        /// </exception>
        /// <exception cref="SEHException">
        /// The argument is unknown or not a text, or the setting names no conversion.
        /// </exception>
        public void SetCharacterWide(string name, string value) =>
            NativeMethods.ravelin_proc_set_wide(m_unmanagedStoredProc, AsGiven(name), NotNull(value, nameof(value))).Check();

        /// <summary>The same as <see cref="SetCharacter"/>.</summary>
        /// <exception cref="ArgumentNullException">An argument is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="ApplicationException">The text is too long.</exception>
        /// <exception cref="SEHException">The argument is unknown or not a text.</exception>
        public void SetClob(string name, string value) => SetCharacter(name, value);

        /// <summary>Reads a SMALLINT argument.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="name"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="SEHException">The argument is unknown or of another type.</exception>
        public short GetSmallInt(string name)
        {
            short value;
            NativeMethods.ravelin_proc_get_short(m_unmanagedStoredProc, AsGiven(name), out value).Check();
            return value;
        }

        /// <summary>Reads an INTEGER argument.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="name"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="SEHException">The argument is unknown or of another type.</exception>
        public int GetInteger(string name)
        {
            int value;
            NativeMethods.ravelin_proc_get_int(m_unmanagedStoredProc, AsGiven(name), out value).Check();
            return value;
        }

        /// <summary>Reads a BIGINT argument.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="name"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="SEHException">The argument is unknown or of another type.</exception>
        public long GetBigInt(string name)
        {
            long value;
            NativeMethods.ravelin_proc_get_long(m_unmanagedStoredProc, AsGiven(name), out value).Check();
            return value;
        }

        /// <summary>Reads a text argument as UTF-8, expanding it if it is compressed.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="name"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="ApplicationException">
        /// The text cannot be expanded, or one of its bytes begins no UTF-8 character.
        /// </exception>
        /// <exception cref="SEHException">
        /// The argument is unknown or not a text, or a UTF-8 character of the text is cut short.
        /// </exception>
        public string GetClob(string name)
        {
            NativeText value;
            NativeMethods.ravelin_proc_get_text(m_unmanagedStoredProc, AsGiven(name), out value).Check();
            return value.ToString();
        }

        /// <summary>Reads a text argument that holds a fast meta-stream.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="name"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="ApplicationException">The text cannot be expanded or holds no readable stream.</exception>
        /// <exception cref="SEHException">
        /// The argument is unknown or not a text, or its stream fails a native check.
        /// </exception>
        public ManagedMetaObject GetClobAsMetaObject(string name)
        {
            NativeHandle tree;
            NativeMethods.ravelin_proc_get_tree(m_unmanagedStoredProc, AsGiven(name), out tree).Check();
            return new ManagedMetaObject(tree);
        }

        /// <summary>Lets go of the procedure now. A second call does nothing.</summary>
        public void __dtor() => m_unmanagedStoredProc.Dispose();

        /// <summary>The same as <see cref="__dtor"/>.</summary>
        public void Dispose() => __dtor();

        // The library looks for the name by the rule above, so that both languages find the same.
        private static string AsGiven(string name) => NotNull(name, nameof(name));
    }
}
