using static Corvane.CaddisTools.Shared.UnmanagedWrappers.Errors;

namespace Corvane.CaddisTools.Shared.UnmanagedWrappers
{
    /// <summary>
    /// Reads and writes request and response documents. In a path, \ and / both separate, and every character must be
    /// in Windows-1252. The first call reads the settings under "ExternalCalls", and the phrase book of the setting
    /// "PhraseBookPath", which must exist even if it is empty.
    /// </summary>
    public sealed class ManagedCallHelper
    {
        private ManagedCallHelper()
        {
        }

        /// <summary>
        /// Reads an XML document, whether it is plain, compressed or encrypted. No document is read through a symbolic
        /// link, at its name or at its folder.
        /// </summary>
        /// <exception cref="System.ArgumentNullException"><paramref name="path"/> is null.</exception>
        /// <exception cref="System.ApplicationException">
        /// The file cannot be read or understood, it or its folder is a symbolic link, the path, a setting or the
        /// phrase book is unfit, or the document passes a limit: a file of more than 1 GiB, or more nodes than it
        /// allows (2^22, or 16 for each byte of its XML or, compressed, of its envelope, whichever is more).
        /// </exception>
        /// <exception cref="System.Runtime.InteropServices.SEHException">
        /// The document names a member of a structure twice, or holds an empty member.
        /// </exception>
        public static ManagedMetaObject ReadFile(string path)
        {
            NativeHandle tree;
            NativeMethods.ravelin_read_file(NotNull(path, nameof(path)), path.Length, out tree).Check();
            return new ManagedMetaObject(tree);
        }

        /// <summary>
        /// Writes a document, making its folder if need be. It is compressed and encrypted as the settings under
        /// "ExternalCalls" say, and appears whole or not at all. A symbolic link at the path is replaced by the
        /// document, never written through. Every value becomes text, and numbers lose their fractions.
        /// </summary>
        /// <exception cref="System.ArgumentNullException">An argument is null.</exception>
        /// <exception cref="System.ObjectDisposedException"><paramref name="mo"/> has been disposed of.</exception>
        /// <exception cref="System.ApplicationException">
        /// The file cannot be written, for the reason that the message gives after the path; its folder is a symbolic
        /// link; the tree is nested too deep or holds nodes in so many places that the document would repeat more
        /// than 134217728 bytes of them, and more than 100 times the rest; or the path, a setting or the phrase book
        /// is unfit. An earlier document then stays as it was, and no other file is left.
        /// </exception>
        public static void WriteFile(string path, ManagedMetaObject mo)
        {
            NativeHandle tree = NotNull(mo, nameof(mo)).UnmanagedMetaObject();
            NativeMethods.ravelin_write_file(NotNull(path, nameof(path)), path.Length, tree).Check();
        }
    }
}
